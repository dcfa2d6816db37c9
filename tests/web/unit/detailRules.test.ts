// Pure rules of the detail panel: size text, export file name and dialog, long-text cut, and
// the image viewer's zoom and pan.
import { describe, expect, it } from 'vitest';
import {
  CUT_NOTE,
  ZOOM_RESET,
  formatByteSize,
  longTextView,
  movePan,
  saveDialogOptions,
  startPan,
  textBlocks,
  zoomByWheel,
} from '../../../src/app/web/src/history/detailRules';

describe('formatByteSize', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1048575, '1024.0 KB'],
    [1048576, '1.0 MB'],
    [5 * 1048576 + 104858, '5.1 MB'],
  ])('%i bytes read %j', (bytes, text) => {
    expect(formatByteSize(bytes)).toBe(text);
  });
});

describe('saveDialogOptions', () => {
  it.each([
    ['text', 'Save Clip', 'tavrinel-text-2026-03-05-15-07-09.txt', 'Text File', 'txt', '2026-03-05 15:07:09'],
    ['url', 'Save Clip', 'tavrinel-link-2026-01-02-03-04-05.txt', 'Text File', 'txt', '2026-01-02 03:04:05'],
    ['image', 'Save Image Clip', 'tavrinel-image-2026-01-02-03-04-05.png', 'PNG Image', 'png', '2026-01-02 03:04:05'],
  ] as const)('a %s clip', (contentType, title, defaultPath, filter, extension, createdAt) => {
    expect(saveDialogOptions({ contentType, createdAt })).toEqual({
      title,
      defaultPath,
      filters: [{ name: filter, extensions: [extension] }],
    });
  });
});

describe('longTextView', () => {
  it('shows a text of exactly 15,000 characters whole, without a button', () => {
    const text = 'a'.repeat(15000);
    expect(longTextView(text, false)).toEqual({ shown: text, button: null });
  });

  it('cuts one character more and offers the full preview', () => {
    const text = 'b'.repeat(15001);
    expect(longTextView(text, false)).toEqual({
      shown: `${'b'.repeat(15000)}\n\n${CUT_NOTE}`,
      button: 'Load full preview (14.6 KB)',
    });
    expect(longTextView(text, true)).toEqual({ shown: text, button: 'Show less' });
  });

  it.each([
    [15360, '15'],
    [20000, '19.5'],
    [1048576, '1024'],
  ])('a text of %i characters reads %s KB', (length, kilobytes) => {
    expect(longTextView('x'.repeat(length), false).button).toBe(`Load full preview (${kilobytes} KB)`);
  });

  it('labels a text that is only the start of a longer one with the whole length', () => {
    const start = 'c'.repeat(20000);
    expect(longTextView(start, false, 209715200)).toEqual({
      shown: `${'c'.repeat(15000)}\n\n${CUT_NOTE}`,
      button: 'Load full preview (204800 KB)',
    });
    expect(longTextView('short', false, 15001).button).toBe('Load full preview (14.6 KB)');
  });

  it('counts UTF-16 code units', () => {
    const text = '😀'.repeat(7501);
    expect(longTextView(text, false).shown.startsWith(text.slice(0, 15000))).toBe(true);
  });
});

describe('zoom and pan', () => {
  const wheel = (state = ZOOM_RESET, deltaY = -100, px = 0, py = 0) => zoomByWheel(state, deltaY, px, py);

  it('a step towards the user at scale 1 keeps scale 1 and clears the offsets, also after a pan', () => {
    const panned = movePan(startPan(ZOOM_RESET, 10, 10), 40, 70);
    expect(panned).toMatchObject({ scale: 1, offsetX: 30, offsetY: 60 });
    expect(wheel(panned, 100)).toMatchObject({ scale: 1, offsetX: 0, offsetY: 0, isPanning: false });
  });

  it('five steps away from the user give 1.16 to the fifth power, and 6 at most', () => {
    let state = ZOOM_RESET;
    for (let step = 0; step < 5; step += 1) state = wheel(state);
    expect(state.scale).toBeCloseTo(1.16 ** 5, 10);
    for (let step = 0; step < 20; step += 1) state = wheel(state, -1, 50, 20);
    expect(state.scale).toBe(6);
    const atMax = wheel(state, -1, 50, 20);
    expect(atMax).toMatchObject({ scale: 6, offsetX: state.offsetX, offsetY: state.offsetY });
    for (let step = 0; step < 30; step += 1) state = wheel(state, 1, -30, 10);
    expect(state).toMatchObject({ scale: 1, offsetX: 0, offsetY: 0 });
  });

  it('keeps the point under the pointer in place', () => {
    const zoomed = wheel(ZOOM_RESET, -1, 100, -40);
    // The image point 100 px right of the centre is drawn at offset + 100 * scale: still 100.
    expect(zoomed.offsetX + 100 * zoomed.scale).toBeCloseTo(100, 10);
    expect(zoomed.offsetX).toBeCloseTo(100 - 100 * 1.16, 10);
    expect(zoomed.offsetY).toBeCloseTo(-40 + 40 * 1.16, 10);
  });

  it('pans from the offsets recorded at the start of the drag', () => {
    const start = startPan({ ...ZOOM_RESET, scale: 2, offsetX: 5, offsetY: -5 }, 100, 100);
    expect(movePan(start, 90, 130)).toMatchObject({ offsetX: -5, offsetY: 25, isPanning: true });
    expect(movePan(ZOOM_RESET, 90, 130)).toBe(ZOOM_RESET);
  });
});

describe('textBlocks', () => {
  it('keeps a short text in one block', () => {
    expect(textBlocks('short\ntext')).toEqual(['short\ntext']);
  });

  it('ends blocks after a line break near the limit, and joins back to the text', () => {
    const text = Array.from({ length: 3000 }, (_, line) => `line ${line}`).join('\n');
    const blocks = textBlocks(text);
    expect(blocks.join('')).toBe(text);
    expect(blocks.length).toBeGreaterThan(1);
    for (const block of blocks.slice(0, -1)) {
      expect(block.endsWith('\n')).toBe(true);
      expect(block.length).toBeLessThanOrEqual(15001);
    }
  });

  it('cuts a text without line breaks at the limit, never inside a surrogate pair', () => {
    const text = `${'a'.repeat(14999)}😀${'b'.repeat(20000)}`;
    const blocks = textBlocks(text);
    expect(blocks.join('')).toBe(text);
    expect(blocks[0]).toBe(`${'a'.repeat(14999)}😀`);
  });
});
