// A primary-button press on an element carrying `attribute` (any value but "false") drags the
// window; a double click toggles maximise.
(attribute) => {
  const bridge = window.__tavrinelBridge;
  if (!bridge) return;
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
}
