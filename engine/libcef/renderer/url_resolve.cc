/*
 * Turns a reference into an address by string work alone. ResolveUrl settles the short forms first
 * (own scheme, "//host", empty, "#...", "?..."); what is left is merged with the directory of the
 * base's path and goes through RemoveDotSegments. It keeps no state and does no percent-decoding.
 */
#include "libcef/renderer/url_resolve.h"

#include <cctype>
#include <vector>

namespace cef_engine {

namespace {

// Length of "scheme:" at the start of `url`, 0 when it has none.
size_t SchemeLength(const std::string& url) {
  if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0])))
    return 0;
  for (size_t i = 1; i < url.size(); ++i) {
    const char c = url[i];
    if (c == ':')
      return i + 1;
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' &&
        c != '.') {
      return 0;
    }
  }
  return 0;
}

// The leading slash of "/a/b/../c" yields an empty first segment: "", a, b are kept, ".." drops b,
// c follows, and joining gives "/a/c".
std::string RemoveDotSegments(const std::string& path) {
  std::vector<std::string> segments;
  size_t start = 0;
  // With <=, a trailing slash still yields a last empty segment, so "/a/" keeps its slash.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    segments.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::string> kept;
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string& s = segments[i];
    const bool last = i + 1 == segments.size();
    if (s == ".") {
      if (last)
        kept.push_back("");
    } else if (s == "..") {
      // The empty first segment stays, so ".." cannot climb above the root: "/../x" gives "/x".
      if (kept.size() > 1)
        kept.pop_back();
      // A final ".." names a directory and leaves a slash: "/a/b/.." gives "/a/".
      if (last)
        kept.push_back("");
    } else {
      kept.push_back(s);
    }
  }
  std::string out;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i)
      out += '/';
    out += kept[i];
  }
  return out;
}

}  // namespace

std::string ResolveUrl(const std::string& base, const std::string& reference) {
  if (SchemeLength(reference))
    return reference;
  const size_t scheme = SchemeLength(base);
  if (!scheme || base.compare(scheme, 2, "//") != 0)
    return reference;
  if (reference.compare(0, 2, "//") == 0)
    return base.substr(0, scheme) + reference;

  // Split the base into "scheme://authority", path, and the rest.
  size_t path_start = base.find_first_of("/?#", scheme + 2);
  if (path_start == std::string::npos)
    path_start = base.size();
  const std::string origin = base.substr(0, path_start);
  size_t path_end = base.find_first_of("?#", path_start);
  if (path_end == std::string::npos)
    path_end = base.size();
  std::string path = base.substr(path_start, path_end - path_start);
  if (path.empty())
    path = "/";

  if (reference.empty()) {
    const size_t hash = base.find('#');
    return hash == std::string::npos ? base : base.substr(0, hash);
  }
  if (reference[0] == '#') {
    const size_t hash = base.find('#');
    return (hash == std::string::npos ? base : base.substr(0, hash)) +
           reference;
  }
  if (reference[0] == '?')
    return origin + path + reference;

  // Query and fragment are split off so that dots and slashes inside them stay untouched.
  size_t ref_path_end = reference.find_first_of("?#");
  if (ref_path_end == std::string::npos)
    ref_path_end = reference.size();
  const std::string ref_path = reference.substr(0, ref_path_end);
  const std::string ref_rest = reference.substr(ref_path_end);
  std::string merged;
  // The tests above leave ref_path non-empty. Otherwise "/a/b.html" is kept through its last
  // slash, so "c.png" merges to "/a/c.png".
  if (ref_path[0] == '/')
    merged = ref_path;
  else
    merged = path.substr(0, path.rfind('/') + 1) + ref_path;
  return origin + RemoveDotSegments(merged) + ref_rest;
}

}  // namespace cef_engine
