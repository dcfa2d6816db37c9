// The invoke bridge: window.__tavrinelBridge with invoke, listen and unlisten, and the entry
// points the host calls to take a long call's parts (__partTaken), to answer the page
// (__settlePart, __settle) and to deliver events (__emit).
// The host calls this function once at document start with its channel opener and the label
// of the window; openChannel() returns the function that posts one message to the host.
(openChannel, windowLabel) => {
  if (window.__tavrinelBridge) return;
  const post = openChannel();
  const pending = new Map();
  const listeners = new Map();
  let nextId = 1;
  // A call whose JSON text is longer than this many characters goes as that text in parts
  // { id, part, first, last }, the next one once the host has taken the last (__partTaken), so that
  // the host takes each in a step of its own; a part never ends inside a surrogate pair.
  const partLength = 1 << 22;
  const sending = new Map();
  const postPart = (id) => {
    const call = sending.get(id);
    if (!call) return;
    let end = Math.min(call.start + partLength, call.text.length);
    const code = call.text.charCodeAt(end - 1);
    if (end < call.text.length && code >= 0xd800 && code <= 0xdbff) end -= 1;
    const last = end === call.text.length;
    if (last) sending.delete(id);
    post({ id, part: call.text.slice(call.start, end), first: call.start === 0, last });
    call.start = end;
  };
  const postCall = (message) => {
    const text = JSON.stringify(message);
    if (text.length <= partLength) {
      post(message);
      return;
    }
    sending.set(message.id, { text, start: 0 });
    postPart(message.id);
  };
  const invoke = (command, args) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject, parts: [] });
      try {
        postCall({ id, command: String(command), args: args === undefined || args === null ? {} : args });
      } catch (error) {
        sending.delete(id);
        pending.delete(id);
        reject(String(error));
      }
    });
  const bridge = {
    windowLabel,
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
    __partTaken(id) {
      try {
        postPart(id);
      } catch (error) {
        sending.delete(id);
        const call = pending.get(id);
        pending.delete(id);
        if (call) call.reject(String(error));
      }
    },
    // A long answer comes as its leading parts, then __settle with the rest.
    __settlePart(id, part) {
      const call = pending.get(id);
      if (call) call.parts.push(part);
    },
    __settle(id, ok, rest) {
      const call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      call.parts.push(rest);
      const valueJson = call.parts.join("");
      call.parts = [];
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
}
