// window.alert and window.confirm through the program's dialogs; confirm answers with a promise.
() => {
  const bridge = window.__tavrinelBridge;
  if (!bridge) return;
  const text = (message) => (message === undefined || message === null ? "" : String(message));
  window.alert = (message) => {
    bridge.invoke("builtin:dialog.message", { message: text(message) }).catch(() => {});
  };
  window.confirm = (message) => bridge.invoke("builtin:dialog.confirm", { message: text(message) });
}
