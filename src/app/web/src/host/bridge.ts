// The one place that touches the bridge the host injects into the page; every other module
// calls the backend through the functions of host/.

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

export async function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return (await bridge().invoke(command, args)) as T;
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
