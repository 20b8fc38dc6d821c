// The live-object count of a test program that holds the engine's code
// itself (the DLL would otherwise keep it).
#ifndef QLN_TESTS_ENGINE_RENDERER_LIVE_OBJECTS_H_
#define QLN_TESTS_ENGINE_RENDERER_LIVE_OBJECTS_H_

int LiveObjects();

#endif  // QLN_TESTS_ENGINE_RENDERER_LIVE_OBJECTS_H_
