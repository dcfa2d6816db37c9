// The scripts every backend injects at document start (src/platform/page_bridge/scripts/),
// run in a fresh jsdom window each, called the way the host calls them.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { JSDOM, VirtualConsole, type DOMWindow } from 'jsdom';
import { describe, expect, it, vi } from 'vitest';

const scriptsDir = join(dirname(fileURLToPath(import.meta.url)), '../../../src/platform/page_bridge/scripts');
const source = (name: string) => readFileSync(join(scriptsDir, name), 'utf8');

interface Bridge {
  windowLabel: string;
  invoke(command: string, args?: unknown): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<number>;
  unlisten(event: string, id: number): Promise<void>;
  __partTaken(id: number): void;
  __settlePart(id: number, part: string): void;
  __settle(id: number, ok: boolean, valueJson: string): void;
  __emit(event: string, payloadJson: string): void;
}

interface Page {
  window: DOMWindow & { __tavrinelBridge?: Bridge; __posted: unknown[] };
  posted: Array<{ id: number; command: string; args: unknown; part?: string; first?: boolean; last?: boolean }>;
  bridge: Bridge;
  run(code: string): unknown;
}

// A page with the bridge installed over a channel that records what it posts.
function page(): Page {
  // A quiet console: jsdom reports the link navigations it does not implement.
  const dom = new JSDOM('<!doctype html><body></body>', {
    runScripts: 'outside-only',
    url: 'tavrinel://app/index.html',
    virtualConsole: new VirtualConsole(),
  });
  const window = dom.window as unknown as Page['window'];
  window.eval('window.__posted = [];');
  const run = (code: string) => window.eval(code);
  run(`(${source('bridge.js')})(() => (message) => window.__posted.push(message), "main");\n`);
  run(`(${source('dialog.js')})();\n`);
  run(`(${source('link_opener.js')})();\n`);
  run(`(${source('drag_region.js')})("data-tavrinel-drag-region");\n`);
  return {
    window,
    get posted() {
      return window.__posted as Page['posted'];
    },
    bridge: window.__tavrinelBridge as Bridge,
    run,
  };
}

const settle = (p: Page, ok: boolean, valueJson: string) =>
  p.bridge.__settle(p.posted[p.posted.length - 1].id, ok, valueJson);

describe('the invoke bridge', () => {
  it('posts each call with a fresh id and settles it with the parsed reply or the error text', async () => {
    const p = page();
    expect(p.bridge.windowLabel).toBe('main');
    const first = p.bridge.invoke('get_backend_status');
    const second = p.bridge.invoke('list_clips', { query: 'a' });
    expect(p.posted).toEqual([
      { id: 1, command: 'get_backend_status', args: {} },
      { id: 2, command: 'list_clips', args: { query: 'a' } },
    ]);
    p.bridge.__settle(2, false, 'Unknown command: list_clips');
    p.bridge.__settle(1, true, '{"totalClips":3}');
    p.bridge.__settle(1, true, '{"totalClips":4}');
    p.bridge.__settle(99, true, 'null');
    await expect(first).resolves.toEqual({ totalClips: 3 });
    await expect(second).rejects.toBe('Unknown command: list_clips');

    const broken = p.bridge.invoke('x', null);
    expect(p.posted[2].args).toEqual({});
    settle(p, true, '{not json');
    await expect(broken).rejects.toMatch(/SyntaxError/);
  });

  it('posts a long call as its JSON text in parts, each once the host took the last', async () => {
    const p = page();
    const partLength = 1 << 22;
    // The prefix puts a surrogate pair across the first part's limit.
    const prefix = '{"id":1,"command":"copy_text_value","args":{"text":"';
    const text = 'a'.repeat(partLength - prefix.length - 1) + '\u{1F600}' + 'b'.repeat(partLength);
    const call = p.bridge.invoke('copy_text_value', { text });
    expect(p.posted.map((message) => [message.id, message.last])).toEqual([[1, false]]);
    expect(p.posted[0].part).toHaveLength(partLength - 1);

    // A short call goes at once, between the parts.
    const short = p.bridge.invoke('list_clips', { search: 'a'.repeat(1000) });
    expect(p.posted[1]).toEqual({ id: 2, command: 'list_clips', args: { search: 'a'.repeat(1000) } });
    p.bridge.__partTaken(1);
    p.bridge.__partTaken(1);
    p.bridge.__partTaken(1);
    const parts = p.posted.filter((message) => message.part !== undefined);
    expect(parts.map((message) => [message.id, message.first, message.last])).toEqual([
      [1, true, false],
      [1, false, false],
      [1, false, true],
    ]);
    expect(parts.every((message) => message.part!.length <= partLength)).toBe(true);
    const whole = parts.map((message) => message.part).join('');
    expect(JSON.parse(whole)).toEqual({ id: 1, command: 'copy_text_value', args: { text } });

    p.bridge.__settle(1, true, '"done"');
    p.bridge.__settle(2, true, '[]');
    await expect(call).resolves.toBe('done');
    await expect(short).resolves.toEqual([]);
  });

  it('settles a long answer from its parts, and rejects with a long error text whole', async () => {
    const p = page();
    const reply = p.bridge.invoke('get_clip_detail', { id: 4, wholeText: true });
    const other = p.bridge.invoke('get_backend_status');
    p.bridge.__settlePart(1, '{"fullText":"caf');
    p.bridge.__settle(2, true, '{"totalClips":1}');
    p.bridge.__settlePart(1, '\u00e9 ');
    p.bridge.__settlePart(99, 'dropped');
    p.bridge.__settle(1, true, 'notes"}');
    await expect(reply).resolves.toEqual({ fullText: 'caf\u00e9 notes' });
    await expect(other).resolves.toEqual({ totalClips: 1 });

    const failing = p.bridge.invoke('export_clip');
    p.bridge.__settlePart(3, 'The clip ');
    p.bridge.__settle(3, false, 'is gone.');
    await expect(failing).rejects.toBe('The clip is gone.');
  });

  it('rejects a call the channel cannot post', async () => {
    const dom = new JSDOM('', { runScripts: 'outside-only' });
    const window = dom.window as unknown as Page['window'];
    window.eval(`(${source('bridge.js')})(() => () => { throw new Error("closed"); }, "main");\n`);
    await expect(window.__tavrinelBridge!.invoke('x')).rejects.toBe('Error: closed');
  });

  it('is installed once and cannot be replaced', () => {
    const p = page();
    const channel = vi.fn();
    (p.window as unknown as { channel: unknown }).channel = channel;
    p.run(`(${source('bridge.js')})(window.channel, "other");\n`);
    expect(channel).not.toHaveBeenCalled();
    expect(p.window.__tavrinelBridge).toBe(p.bridge);
    expect(Object.isFrozen(p.bridge)).toBe(true);
    expect(() => p.run('"use strict"; window.__tavrinelBridge = {};')).toThrow();
  });

  it('delivers events to the listeners of their name until they unlisten', async () => {
    const p = page();
    const seen: unknown[] = [];
    const listening = p.bridge.listen('clip-added', (payload) => seen.push(payload));
    expect(p.posted[0]).toEqual({ id: 1, command: 'builtin:event.listen', args: { event: 'clip-added' } });
    settle(p, true, '7');
    await expect(listening).resolves.toBe(7);
    const failing = vi.fn(() => {
      throw new Error('listener fault');
    });
    const errors = vi.spyOn(p.window.console, 'error').mockImplementation(() => undefined);
    const other = p.bridge.listen('clip-added', failing);
    settle(p, true, '8');
    await other;

    p.bridge.__emit('clip-added', '{"id":42}');
    p.bridge.__emit('compact-mode-changed', 'true');
    p.bridge.__emit('clip-added', '{broken');
    expect(seen).toEqual([{ id: 42 }]);
    expect(failing).toHaveBeenCalledTimes(1);
    expect(errors).toHaveBeenCalledTimes(1);

    const ended = p.bridge.unlisten('clip-added', 7);
    expect(p.posted[2]).toEqual({ id: 3, command: 'builtin:event.unlisten', args: { event: 'clip-added', id: 7 } });
    settle(p, true, 'null');
    await expect(ended).resolves.toBeUndefined();
    p.bridge.__emit('clip-added', '1');
    expect(seen).toEqual([{ id: 42 }]);
    expect(failing).toHaveBeenCalledTimes(2);
  });
});

describe('the scripts on top of the bridge', () => {
  it('routes alert and confirm through the dialogs', async () => {
    const p = page();
    p.run('window.alert(); window.__answer = window.confirm(42);');
    expect(p.posted).toEqual([
      { id: 1, command: 'builtin:dialog.message', args: { message: '' } },
      { id: 2, command: 'builtin:dialog.confirm', args: { message: '42' } },
    ]);
    p.bridge.__settle(2, true, 'true');
    await expect((p.window as unknown as { __answer: Promise<unknown> }).__answer).resolves.toBe(true);
  });

  it('hands new-window links to the opener for web, mail and telephone addresses only', () => {
    const p = page();
    const click = (href: string, target: string, init: MouseEventInit = {}) => {
      const link = p.window.document.createElement('a');
      link.href = href;
      link.target = target;
      p.window.document.body.append(link);
      const event = new p.window.MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...init });
      link.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(click('https://example.org/a', '_blank')).toBe(true);
    expect(click('mailto:a@example.org', '', { ctrlKey: true })).toBe(true);
    expect(click('https://example.org/plain', '')).toBe(false);
    expect(click('file:///etc/passwd', '_blank')).toBe(false);
    expect(click('https://example.org/b', '_blank', { altKey: true })).toBe(false);
    expect(p.posted).toEqual([
      { id: 1, command: 'builtin:opener.open_url', args: { url: 'https://example.org/a' } },
      { id: 2, command: 'builtin:opener.open_url', args: { url: 'mailto:a@example.org' } },
    ]);
  });

  it('drags or maximises the window from a drag region', () => {
    const p = page();
    const press = (value: string | null, detail: number, button = 0) => {
      const element = p.window.document.createElement('div');
      if (value !== null) element.setAttribute('data-tavrinel-drag-region', value);
      p.window.document.body.append(element);
      element.dispatchEvent(new p.window.MouseEvent('mousedown', { bubbles: true, cancelable: true, button, detail }));
    };
    press('', 1);
    press('true', 2);
    press('false', 1);
    press(null, 1);
    press('', 1, 2);
    press('', 3);
    expect(p.posted.map((message) => message.command)).toEqual([
      'builtin:window.start_dragging',
      'builtin:window.toggle_maximize',
    ]);
  });
});
