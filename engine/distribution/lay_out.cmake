# cmake -DDIST=<root> -DENGINE=<engine/> -DLIBCEF_DLL=<dll> -DLIBCEF_LIB=<import lib> -P lay_out.cmake
# Copies keep their times, so a tree built against DIST rebuilds only what changed.
file(REMOVE_RECURSE ${DIST}/cmake ${DIST}/include ${DIST}/libcef_dll)
file(COPY ${ENGINE}/distribution/cmake DESTINATION ${DIST})
# The test probe is the stand-in's own, no header of a distribution.
file(COPY ${ENGINE}/include DESTINATION ${DIST} PATTERN test EXCLUDE)
file(COPY ${ENGINE}/distribution/libcef_dll/CMakeLists.txt ${ENGINE}/wrapper
     DESTINATION ${DIST}/libcef_dll)
file(COPY ${ENGINE}/libcef/common/entry_points.h
     DESTINATION ${DIST}/libcef_dll/libcef/common)
# The stand-in has one build of libcef.dll; it serves both configurations.
foreach(config Debug Release)
  file(COPY ${LIBCEF_DLL} DESTINATION ${DIST}/${config})
  file(COPY_FILE ${LIBCEF_LIB} ${DIST}/${config}/libcef.lib ONLY_IF_DIFFERENT)
endforeach()
file(MAKE_DIRECTORY ${DIST}/Resources)
