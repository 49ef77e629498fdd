#pragma once

#include <cstddef>

#include "platform/core/object.hpp"

namespace platform {

/// Calls visit(object) for `root` and its descendants, depth-first, the root first and each
/// object's children in order. An object whose own active flag is off is skipped together with
/// everything under it (an object is judged by its own flag, not by its parents').
template <class Visit>
void ForEachActiveInTree(Object& root, Visit&& visit) {
  if (!root.ActiveSelf())
    return;
  visit(root);
  for (std::size_t i = 0; i < root.ChildCount(); ++i)
    ForEachActiveInTree(root.Child(i), visit);
}

}  // namespace platform
