/*
 * Keeps the frames of one browser in a map by identifier and answers tree questions from the
 * parent identifiers the frames carry. GetOrAddFrame fills the map; RemoveFrame and Detach tell a
 * frame to detach before dropping it. The main frame is remembered by identifier alone, so it is
 * looked up at each use and may be missing.
 */
#include "libcef/renderer/renderer_browser.h"

#include <utility>

#include "libcef/renderer/renderer_frame.h"

namespace cef_engine {

RendererBrowser::RendererBrowser(int id, Sender sender)
    : id_(id), sender_(std::move(sender)) {}

CefRefPtr<RendererFrame> RendererBrowser::FindFrame(int64 id) const {
  auto it = frames_.find(id);
  return it == frames_.end() ? nullptr : it->second;
}

// For a known id the existing frame is returned and parent_id is ignored.
CefRefPtr<RendererFrame> RendererBrowser::GetOrAddFrame(int64 id,
                                                        int64 parent_id) {
  CefRefPtr<RendererFrame> frame = FindFrame(id);
  if (frame)
    return frame;
  frame = new RendererFrame(this, id, parent_id);
  frames_[id] = frame;
  if (parent_id < 0)
    main_frame_id_ = id;
  return frame;
}

void RendererBrowser::RemoveFrame(int64 id) {
  auto it = frames_.find(id);
  if (it == frames_.end())
    return;
  // Done while the map still holds its reference, so the frame is alive during the call. Frames
  // below it stay in the map.
  it->second->Detach();
  frames_.erase(it);
  if (id == main_frame_id_)
    main_frame_id_ = -1;
}

// Adds each child's subtree before the frame itself: if 1 holds 2 and 2 holds 3, Subtree(1) gives
// 3, 2, 1. An unknown id adds no frame of its own.
std::vector<CefRefPtr<RendererFrame>> RendererBrowser::Subtree(int64 id) const {
  std::vector<CefRefPtr<RendererFrame>> frames;
  for (const auto& entry : frames_) {
    // The second test keeps a frame that names itself as parent from recursing forever.
    if (entry.second->parent_id() == id && entry.first != id) {
      std::vector<CefRefPtr<RendererFrame>> below = Subtree(entry.first);
      frames.insert(frames.end(), below.begin(), below.end());
    }
  }
  if (CefRefPtr<RendererFrame> self = FindFrame(id))
    frames.push_back(self);
  return frames;
}

std::vector<CefRefPtr<RendererFrame>> RendererBrowser::AllFramesChildrenFirst()
    const {
  std::vector<CefRefPtr<RendererFrame>> frames;
  for (const auto& entry : frames_) {
    // A frame whose parent is no longer in the map also counts as a root, so it is not left out.
    if (entry.second->parent_id() < 0 ||
        !FindFrame(entry.second->parent_id())) {
      std::vector<CefRefPtr<RendererFrame>> tree = Subtree(entry.first);
      frames.insert(frames.end(), tree.begin(), tree.end());
    }
  }
  return frames;
}

void RendererBrowser::Detach() {
  // Cleared first, so IsValid is already false while the frames detach.
  valid_ = false;
  for (auto& entry : frames_)
    entry.second->Detach();
  frames_.clear();
  main_frame_id_ = -1;
}

void RendererBrowser::Reload() {
  if (CefRefPtr<RendererFrame> main = FindFrame(main_frame_id_))
    main->LoadURL(main->GetURL());
}

bool RendererBrowser::IsSame(CefRefPtr<CefBrowser> that) {
  // Compares identifiers, so two objects for the same browser are the same; null is not.
  return that && that->GetIdentifier() == id_;
}

bool RendererBrowser::HasDocument() {
  CefRefPtr<RendererFrame> main = FindFrame(main_frame_id_);
  // The main frame may exist without a script context, which counts as having no document.
  return main && main->context();
}

CefRefPtr<CefFrame> RendererBrowser::GetMainFrame() {
  return FindFrame(main_frame_id_);
}

CefRefPtr<CefFrame> RendererBrowser::GetFrame(int64 identifier) {
  return FindFrame(identifier);
}

void RendererBrowser::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  identifiers.clear();
  for (const auto& entry : frames_)
    identifiers.push_back(entry.first);
}

}  // namespace cef_engine
