// Texts of the page-side scripts and of the calls the host evaluates to answer the page.
// Every value put into a script travels as a string literal, never as code.
#include "platform/linux/page_scripts.h"

#include <nlohmann/json.hpp>

namespace tavrinel::platform::linux_host {

// An indent of -1 gives compact output. ensure_ascii=false keeps non-ASCII text as UTF-8, and the
// replace handler turns invalid UTF-8 into U+FFFD instead of throwing. Quotes, backslashes and
// control characters come out escaped, so the text cannot close the literal.
std::string js_string_literal(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Injecting the script again leaves the first bridge in place. invoke numbers each call and keeps
// its resolve and reject in pending until the host answers through __settle; an unknown or
// repeated id is ignored. listen stores its handler only after the host returns the listener id.
// The bridge object is frozen and its window property cannot be redefined, so the page cannot swap
// it.
std::string bridge_script(std::string_view window_label) {
    return R"JS((() => {
  if (window.__tavrinelBridge) return;
  const handler = window.webkit.messageHandlers[)JS" +
           js_string_literal(kBridgeHandlerName) + R"JS(];
  const pending = new Map();
  const listeners = new Map();
  let nextId = 1;
  const invoke = (command, args) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject });
      try {
        handler.postMessage({ id, command: String(command), args: args === undefined || args === null ? {} : args });
      } catch (error) {
        pending.delete(id);
        reject(String(error));
      }
    });
  const bridge = {
    windowLabel: )JS" +
           js_string_literal(window_label) + R"JS(,
    invoke,
    listen(event, handler) {
      return invoke("builtin:event.listen", { event }).then((id) => {
        let forEvent = listeners.get(event);
        if (!forEvent) {
          forEvent = new Map();
          listeners.set(event, forEvent);
        }
        forEvent.set(id, handler);
        return id;
      });
    },
    unlisten(event, id) {
      const forEvent = listeners.get(event);
      if (forEvent) forEvent.delete(id);
      return invoke("builtin:event.unlisten", { event, id }).then(() => undefined);
    },
    __settle(id, ok, valueJson) {
      const call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      if (!ok) {
        call.reject(valueJson);
        return;
      }
      let value;
      try {
        value = JSON.parse(valueJson);
      } catch (error) {
        call.reject(String(error));
        return;
      }
      call.resolve(value);
    },
    __emit(event, payloadJson) {
      const forEvent = listeners.get(event);
      if (!forEvent) return;
      let payload = null;
      try {
        payload = JSON.parse(payloadJson);
      } catch (error) {
        return;
      }
      for (const listener of Array.from(forEvent.values())) {
        try {
          listener(payload);
        } catch (error) {
          console.error(error);
        }
      }
    },
  };
  Object.defineProperty(window, "__tavrinelBridge", { value: Object.freeze(bridge), enumerable: false, configurable: false, writable: false });
})();
)JS";
}

// alert returns at once and ignores the host's answer. confirm returns the host's promise instead
// of a boolean. An undefined or null message is sent as "".
std::string dialog_script() {
    return R"JS((() => {
  const bridge = window.__tavrinelBridge;
  if (!bridge) return;
  const text = (message) => (message === undefined || message === null ? "" : String(message));
  window.alert = (message) => {
    bridge.invoke("builtin:dialog.message", { message: text(message) }).catch(() => {});
  };
  window.confirm = (message) => bridge.invoke("builtin:dialog.confirm", { message: text(message) });
})();
)JS";
}

// Only unhandled primary-button clicks are taken, and only on links that would open elsewhere:
// target _blank, or a Ctrl or Shift click. composedPath finds the link from a nested element or
// inside a shadow root. Only http, https, mailto and tel URLs go to the host opener; the default
// action handles any other URL.
std::string link_opener_script() {
    return R"JS((() => {
  const bridge = window.__tavrinelBridge;
  if (!bridge) return;
  const schemes = ["http:", "https:", "mailto:", "tel:"];
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find((node) => node instanceof Element && (node.localName === "a" || node.localName === "area") && node.hasAttribute("href"));
    if (!link || !link.href) return;
    if (!(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    let url;
    try {
      url = new URL(link.href, document.baseURI);
    } catch (error) {
      return;
    }
    if (!schemes.includes(url.protocol)) return;
    event.preventDefault();
    bridge.invoke("builtin:opener.open_url", { url: url.href }).catch((error) => console.error(error));
  });
})();
)JS";
}

// Only the clicked element itself is checked, not its ancestors. A first click starts a drag and a
// double click toggles maximizing; third and later clicks fall through. Stopping the event keeps
// text selection and the page's own handlers from seeing it.
std::string drag_region_script() {
    return R"JS((() => {
  const bridge = window.__tavrinelBridge;
  if (!bridge) return;
  const attribute = )JS" +
           js_string_literal(kDragRegionAttribute) + R"JS(;
  document.addEventListener("mousedown", (event) => {
    const target = event.target;
    if (!(target instanceof Element) || !target.hasAttribute(attribute)) return;
    if (target.getAttribute(attribute) === "false") return;
    if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const operation = event.detail === 2 ? "builtin:window.toggle_maximize" : "builtin:window.start_dragging";
    bridge.invoke(operation, {}).catch((error) => console.error(error));
  });
})();
)JS";
}

// The leading test makes the call do nothing when the page has no bridge. The reply travels as a
// string literal and is parsed page-side, so malformed JSON rejects the call instead of breaking
// the script. For example (7, true, "[1]") gives `...__settle(7, true, "[1]");`.
std::string settle_call(long long id, bool ok, std::string_view value_json) {
    return "window.__tavrinelBridge && window.__tavrinelBridge.__settle(" + std::to_string(id) +
           ", " + (ok ? "true" : "false") + ", " + js_string_literal(value_json) + ");";
}

// The event name is quoted as well, so any name arrives as a plain string. A payload that fails to
// parse is dropped silently by __emit.
std::string emit_call(std::string_view event, std::string_view payload_json) {
    return "window.__tavrinelBridge && window.__tavrinelBridge.__emit(" + js_string_literal(event) +
           ", " + js_string_literal(payload_json) + ");";
}

}  // namespace tavrinel::platform::linux_host
