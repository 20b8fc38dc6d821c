/*
 * Builds the host objects of a window out of native functions. InstallPageGlobals enters the
 * context, then the helpers create functions whose closures hold a reference to the PageHost and
 * put them on the window, the document or the location object. When script calls one, its
 * arguments are turned into text or passed on as values, and the host does the actual work.
 * Nothing is cached here: address, title and unload handler are asked of the host at each read.
 */
#include "libcef/renderer/page_globals.h"

#include <memory>
#include <string>

#include "libcef/renderer/function_handler.h"
#include "libcef/renderer/script_heap.h"
#include "libcef/renderer/script_safe.h"
#include "libcef/renderer/script_timers.h"
#include "libcef/renderer/url_resolve.h"
#include "libcef/renderer/v8_value_impl.h"

namespace cef_engine {

namespace {

using Body = FunctionHandler::Body;

// The new handler is reference counted and handed straight to the function value, so no caller has
// to free it.
CefRefPtr<CefV8Value> MakeFunction(const char* name, Body body) {
  return CefV8Value::CreateFunction(name, new FunctionHandler(std::move(body)));
}

// Sets no attributes, so scripts can overwrite or delete what is installed this way.
void Put(CefRefPtr<CefV8Value> object,
         const char* name,
         CefRefPtr<CefV8Value> value) {
  object->SetValue(name, value, V8_PROPERTY_ATTRIBUTE_NONE);
}

// A missing argument gives an empty string, so alert() shows empty text and does not fail.
std::string ArgumentText(const CefV8ValueList& arguments, size_t index) {
  if (index >= arguments.size())
    return std::string();
  return static_cast<V8ValueImpl*>(arguments[index].get())->ToText();
}

// Where the script that called the current native function is.
void CallerLocation(std::string* file, int* line) {
  // Returns early without a live context and leaves both outputs alone, so callers must fill in
  // defaults first.
  V8ContextImpl* context = V8ContextImpl::Current();
  if (!context || !context->heap()->alive())
    return;
  duk_context* ctx = context->heap()->ctx();
  // Level -1 is the native function now running, so -2 is the code that called it. Duktape pushes
  // undefined when there is no such level, hence the object test below.
  duk_inspect_callstack_entry(ctx, -2);
  *line = SafePropInt(ctx, -1, "lineNumber", *line);
  if (duk_is_object(ctx, -1)) {
    duk_get_prop_string(ctx, -1, "function");
    *file = SafePropString(ctx, -1, "fileName", *file);
    // Drops the function, and the pop below drops the call stack entry, so the stack is left as it
    // was found.
    duk_pop(ctx);
  }
  duk_pop(ctx);
}

// The five methods differ only in the severity they report; all of them join their arguments with
// single spaces.
void InstallConsole(CefRefPtr<CefV8Value> window, CefRefPtr<PageHost> host) {
  CefRefPtr<CefV8Value> console = CefV8Value::CreateObject(nullptr, nullptr);
  const struct {
    const char* name;
    cef_log_severity_t level;
  } kLevels[] = {{"log", LOGSEVERITY_INFO},
                 {"info", LOGSEVERITY_INFO},
                 {"debug", LOGSEVERITY_DEBUG},
                 {"warn", LOGSEVERITY_WARNING},
                 {"error", LOGSEVERITY_ERROR}};
  for (const auto& entry : kLevels) {
    // A copy for the closure to capture by value, since kLevels is gone once this function
    // returns.
    const cef_log_severity_t level = entry.level;
    Put(console, entry.name,
        MakeFunction(entry.name,
                     [host, level](const CefV8ValueList& args, CefString&) {
                       std::string message;
                       for (size_t i = 0; i < args.size(); ++i)
                         message += (i ? " " : "") + ArgumentText(args, i);
                       std::string source = host->DocumentUrl();
                       int line = 0;
                       CallerLocation(&source, &line);
                       host->AddConsoleMessage(level, message, source, line);
                       return nullptr;
                     }));
  }
  Put(window, "console", console);
}

void InstallTimers(CefRefPtr<V8ContextImpl> context,
                   CefRefPtr<CefV8Value> window) {
  // One ScriptTimers is shared by all four functions, which keep it alive. Both clear functions
  // therefore act on the same set of timers, whichever function started them.
  auto timers = std::make_shared<ScriptTimers>(context);
  for (bool repeat : {false, true}) {
    Put(window, repeat ? "setInterval" : "setTimeout",
        MakeFunction(repeat ? "setInterval" : "setTimeout",
                     [timers, repeat](const CefV8ValueList& args, CefString&) {
                       // Without arguments there is nothing to run; no timer is started and the
                       // script gets 0.
                       if (args.empty())
                         return CefV8Value::CreateInt(0);
                       CefRefPtr<CefV8Value> callback;
                       CefString code;
                       // Exactly one of callback and code is filled: a first argument that is not
                       // a function is taken as source text.
                       if (args[0]->IsFunction())
                         callback = args[0];
                       else
                         code = ArgumentText(args, 0);
                       const int64_t delay =
                           args.size() > 1 ? args[1]->GetIntValue() : 0;
                       CefV8ValueList extra;
                       // Arguments from the third on are for the callback: setTimeout(f, 10, 1, 2)
                       // passes 1 and 2 as extra.
                       if (args.size() > 2)
                         extra.assign(args.begin() + 2, args.end());
                       return CefV8Value::CreateInt(
                           timers->Start(callback, extra, code, delay, repeat));
                     }));
    Put(window, repeat ? "clearInterval" : "clearTimeout",
        MakeFunction(repeat ? "clearInterval" : "clearTimeout",
                     [timers](const CefV8ValueList& args, CefString&) {
                       // Without an argument the call does nothing.
                       if (!args.empty())
                         timers->Stop(args[0]->GetIntValue());
                       return nullptr;
                     }));
  }
}

// location.href reads the frame's address; assigning it navigates.
CefRefPtr<CefV8Value> MakeLocation(CefRefPtr<PageHost> host) {
  // The base address is read at the time of the call, so a relative reference resolves against the
  // document's address at that moment.
  auto navigate = [host](const std::string& reference) {
    host->Navigate(ResolveUrl(host->DocumentUrl(), reference));
  };
  auto href = [host](const CefV8ValueList&, CefString&) {
    return CefV8Value::CreateString(host->DocumentUrl());
  };
  // Declared as Body because it is used for the href setter, assign and replace alike; all three
  // navigate in the same way.
  Body assign = [navigate](const CefV8ValueList& args, CefString&) {
    navigate(ArgumentText(args, 0));
    return nullptr;
  };
  CefRefPtr<CefV8Value> location = CefV8Value::CreateObject(nullptr, nullptr);
  static_cast<V8ValueImpl*>(location.get())
      ->DefineAccessor("href", MakeFunction("get href", href),
                       MakeFunction("set href", assign));
  // Shares the getter's body, so turning the location into a string gives the same address as
  // href.
  Put(location, "toString", MakeFunction("toString", href));
  Put(location, "assign", MakeFunction("assign", assign));
  Put(location, "replace", MakeFunction("replace", assign));
  Put(location, "reload",
      MakeFunction("reload", [host](const CefV8ValueList&, CefString&) {
        // Reloading is a navigation to the document's own address.
        host->Navigate(host->DocumentUrl());
        return nullptr;
      }));
  return location;
}

// window.location and document.location: the object; assigning navigates.
void DefineLocation(CefRefPtr<CefV8Value> object,
                    CefRefPtr<CefV8Value> location,
                    CefRefPtr<PageHost> host) {
  // The getter's closure keeps the location object alive. The setter leaves that object in place
  // and only passes the resolved address to the host, so reading the property afterwards still
  // gives the object.
  static_cast<V8ValueImpl*>(object.get())
      ->DefineAccessor(
          "location",
          MakeFunction("get location",
                       [location](const CefV8ValueList&, CefString&) {
                         return location;
                       }),
          MakeFunction(
              "set location", [host](const CefV8ValueList& args, CefString&) {
                host->Navigate(
                    ResolveUrl(host->DocumentUrl(), ArgumentText(args, 0)));
                return nullptr;
              }));
}

// The title is an accessor, not a stored value, so script sees changes the host makes and the host
// hears of each assignment.
CefRefPtr<CefV8Value> MakeDocument(CefRefPtr<PageHost> host) {
  CefRefPtr<CefV8Value> document = CefV8Value::CreateObject(nullptr, nullptr);
  static_cast<V8ValueImpl*>(document.get())
      ->DefineAccessor(
          "title",
          MakeFunction("get title",
                       [host](const CefV8ValueList&, CefString&) {
                         return CefV8Value::CreateString(host->DocumentTitle());
                       }),
          MakeFunction("set title",
                       [host](const CefV8ValueList& args, CefString&) {
                         host->SetDocumentTitle(ArgumentText(args, 0));
                         return nullptr;
                       }));
  return document;
}

// window.onunload and addEventListener("unload", f): the page's unload
// handlers, kept by its frame. Other events are never fired here.
void InstallUnloadHandlers(CefRefPtr<CefV8Value> window,
                           CefRefPtr<PageHost> host) {
  Put(window, "addEventListener",
      MakeFunction("addEventListener",
                   [host](const CefV8ValueList& args, CefString&) {
                     // The count is tested first because args[1] is read next. Other event names
                     // and listeners that are not functions are ignored without an error.
                     if (args.size() > 1 && ArgumentText(args, 0) == "unload" &&
                         args[1]->IsFunction()) {
                       host->AddUnloadListener(args[1]);
                     }
                     return nullptr;
                   }));
  static_cast<V8ValueImpl*>(window.get())
      ->DefineAccessor(
          "onunload",
          MakeFunction("get onunload",
                       [host](const CefV8ValueList&, CefString&) {
                         CefRefPtr<CefV8Value> handler = host->GetOnUnload();
                         // Gives script an explicit null when no handler is set; a null pointer
                         // would reach it as undefined.
                         return handler ? handler : CefV8Value::CreateNull();
                       }),
          MakeFunction(
              "set onunload", [host](const CefV8ValueList& args, CefString&) {
                // Assigning anything but a function, such as null or a string, clears the handler.
                const bool is_function = !args.empty() && args[0]->IsFunction();
                host->SetOnUnload(is_function ? args[0] : nullptr);
                return nullptr;
              }));
}

}  // namespace

void InstallPageGlobals(CefRefPtr<V8ContextImpl> context,
                        CefRefPtr<PageHost> host) {
  // Creating V8 values needs an entered context, so this must come before the helpers and last
  // until the function returns.
  ScopedContextEntry entry(context.get());
  CefRefPtr<CefV8Value> window = context->GetGlobal();
  // Without a global object nothing is installed.
  if (!window)
    return;
  Put(window, "alert",
      MakeFunction("alert", [host](const CefV8ValueList& args, CefString&) {
        host->ShowAlert(ArgumentText(args, 0));
        return nullptr;
      }));
  InstallConsole(window, host);
  InstallTimers(context, window);
  InstallUnloadHandlers(window, host);
  // Made once and given to both window and document, so the two share one location object.
  CefRefPtr<CefV8Value> location = MakeLocation(host);
  DefineLocation(window, location, host);
  CefRefPtr<CefV8Value> document = MakeDocument(host);
  DefineLocation(document, location, host);
  Put(window, "document", document);
}

}  // namespace cef_engine
