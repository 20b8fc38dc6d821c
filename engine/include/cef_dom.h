#ifndef CEF_INCLUDE_CEF_DOM_H_
#define CEF_INCLUDE_CEF_DOM_H_

#include "include/cef_base.h"

// The stand-in exposes no DOM; the class exists for handler signatures.
class CefDOMNode : public virtual CefBaseRefCounted {
 public:
  virtual bool IsSame(CefRefPtr<CefDOMNode> that) = 0;
};

#endif  // CEF_INCLUDE_CEF_DOM_H_
