// The one place that touches the bridge the host injects into the page; every other module
// calls the backend through the functions of host/. Every reply is checked against its shape here.
import { faultText, read, type Shape } from './shape';

export interface TavrinelBridge {
  windowLabel: string;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<number>;
  unlisten(event: string, id: number): Promise<void>;
}

declare global {
  interface Window {
    __tavrinelBridge?: TavrinelBridge;
  }
}

const MISSING_BRIDGE = 'The Tavrinel backend is not available in this page.';

function bridge(): TavrinelBridge {
  const found = window.__tavrinelBridge;
  if (!found) throw new Error(MISSING_BRIDGE);
  return found;
}

/**
 * Calls `command` and resolves with its reply once the reply has the shape `reply`; a reply of
 * another shape rejects with a text that names the command and the reply's first wrong part.
 */
export async function invoke<T>(command: string, reply: Shape<T>, args: Record<string, unknown> = {}): Promise<T> {
  const checked = read(reply, await bridge().invoke(command, args));
  if ('fault' in checked) {
    throw new Error(`The backend's reply to ${command} has the wrong shape: ${faultText('reply', checked.fault)}.`);
  }
  return checked.value;
}

/** Subscribes to a backend or window event; the returned function ends the subscription. */
export async function listen<T>(event: string, handler: (payload: T) => void): Promise<() => void> {
  const id = await bridge().listen(event, (payload) => handler(payload as T));
  return () => {
    void bridge()
      .unlisten(event, id)
      .catch(() => undefined);
  };
}

/** The text shown for a failed call: the error's message, or the rejected value as text. */
export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'string') return error;
  try {
    const json = JSON.stringify(error);
    return json === undefined ? String(error) : json;
  } catch {
    return String(error);
  }
}
