/*
 * Declares the data containers that are passed to and from the engine: a block of bytes, a
 * dictionary that offers only its creation, and a list of typed items. They come from static
 * Create() functions and are shared by reference count. A list is filled by index with typed
 * setters; its reader asks GetType() for an item's type and then calls the matching getter.
 */
#ifndef CEF_INCLUDE_CEF_VALUES_H_
#define CEF_INCLUDE_CEF_VALUES_H_

#include "include/cef_base.h"

class CefBinaryValue : public virtual CefBaseRefCounted {
 public:
  static CEF_EXPORT CefRefPtr<CefBinaryValue> Create(const void* data,
                                                     size_t data_size);
  virtual bool IsValid() = 0;
  // Gives the bound for a loop over GetData(): for 10 bytes and a buffer of 4, offsets 0, 4 and 8
  // yield 4, 4 and 2.
  virtual size_t GetSize() = 0;
  // Copies up to `buffer_size` bytes from `data_offset`; returns the count.
  virtual size_t GetData(void* buffer,
                         size_t buffer_size,
                         size_t data_offset) = 0;
};

class CefDictionaryValue : public virtual CefBaseRefCounted {
 public:
  static CEF_EXPORT CefRefPtr<CefDictionaryValue> Create();
};

class CefListValue : public virtual CefBaseRefCounted {
 public:
  static CEF_EXPORT CefRefPtr<CefListValue> Create();
  virtual bool IsValid() = 0;
  virtual bool SetSize(size_t size) = 0;
  virtual size_t GetSize() = 0;
  virtual bool Clear() = 0;
  virtual CefValueType GetType(size_t index) = 0;
  virtual bool GetBool(size_t index) = 0;
  virtual int GetInt(size_t index) = 0;
  virtual double GetDouble(size_t index) = 0;
  virtual CefString GetString(size_t index) = 0;
  virtual bool SetNull(size_t index) = 0;
  virtual bool SetBool(size_t index, bool value) = 0;
  virtual bool SetInt(size_t index, int value) = 0;
  virtual bool SetDouble(size_t index, double value) = 0;
  virtual bool SetString(size_t index, const CefString& value) = 0;
};

#endif  // CEF_INCLUDE_CEF_VALUES_H_
