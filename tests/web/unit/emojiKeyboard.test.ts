// The emoji keyboard's table, its search and the grid's growth, and the compact preview's text
// cuts and image zoom.
import { describe, expect, it } from 'vitest';
import { EMOJI_PAGE, emojiSource, grownEmojiCount, searchEmojis } from '../../../src/app/web/src/compact/emojiSearch';
import { EMOJI_CATEGORIES, EMOJI_KEYWORDS } from '../../../src/app/web/src/compact/emojiTable';
import { previewText } from '../../../src/app/web/src/compact/CompactPreview';
import { kilobytesLabel } from '../../../src/app/web/src/history/detailRules';
import {
  ZOOM_RESET as UNZOOMED,
  endPan,
  movePan as panTo,
  startPan,
  zoomByWheel as zoomByWheelDelta,
} from '../../../src/app/web/src/history/detailRules';

const allEmojis = EMOJI_CATEGORIES.flatMap((category) => category.emojis);
const segmenter = new Intl.Segmenter('en', { granularity: 'grapheme' });

describe('emoji table', () => {
  it('has the six categories with their sizes and 320 emojis, none in two categories', () => {
    expect(EMOJI_CATEGORIES.map((category) => [category.name, category.icon, category.emojis.length])).toEqual([
      ['Smileys & People', '😀', 69],
      ['Animals & Nature', '🐱', 36],
      ['Food & Drink', '🍎', 34],
      ['Travel & Places', '🚗', 41],
      ['Objects & Symbols', '💡', 113],
      ['Hearts & Couples', '❤️', 27],
    ]);
    expect(allEmojis).toHaveLength(320);
    expect(new Set(allEmojis).size).toBe(320);
  });

  it('begins and ends the first category as fixed; only the first icon is not a member', () => {
    const [smileys, ...others] = EMOJI_CATEGORIES;
    expect(smileys.emojis.slice(0, 7)).toEqual(['😃', '😄', '😁', '😆', '😅', '😂', '🤣']);
    expect(smileys.emojis.slice(-4)).toEqual(['🗣️', '👤', '👥', '🫂']);
    expect(smileys.emojis).not.toContain('😀');
    for (const category of others) expect(category.emojis).toContain(category.icon);
  });

  it('holds single emojis, each with 4 to 12 keywords', () => {
    for (const emoji of allEmojis) {
      expect([...segmenter.segment(emoji)], emoji).toHaveLength(1);
      expect(emoji).toMatch(/\p{Extended_Pictographic}|\u20e3/u);
      const words = (EMOJI_KEYWORDS.get(emoji) ?? '').split(' ');
      expect(words.length, emoji).toBeGreaterThanOrEqual(4);
      expect(words.length, emoji).toBeLessThanOrEqual(12);
      expect(
        words.every((word) => word !== ''),
        emoji,
      ).toBe(true);
    }
    expect(EMOJI_KEYWORDS.size).toBe(320);
    expect(EMOJI_KEYWORDS.get('🐱')).toBe('cat kitty kitten pet meow feline');
    expect(EMOJI_KEYWORDS.get('🔑')).toBe('key lock unlock open security door metal access gold');
  });
});

describe('emoji search', () => {
  it('lists every emoji whose keywords contain the word, in category order, once each', () => {
    const hearts = searchEmojis('  Heart ');
    const expected = allEmojis.filter((emoji) => EMOJI_KEYWORDS.get(emoji)?.includes('heart'));
    expect(hearts).toEqual(expected);
    expect(hearts[0]).toBe('😍');
    expect(hearts).toContain('💌');
    const categoryOf = (emoji: string) => EMOJI_CATEGORIES.findIndex((category) => category.emojis.includes(emoji));
    const order = hearts.map(categoryOf);
    expect(order).toEqual([...order].sort((a, b) => a - b));
  });

  it('finds an emoji by itself and nothing for an unknown word', () => {
    expect(searchEmojis('🍕')).toEqual(['🍕']);
    expect(searchEmojis('qqqzz')).toEqual([]);
  });

  it('uses the current category for a blank search', () => {
    expect(emojiSource('   ', 4)).toHaveLength(113);
    expect(emojiSource('', 1)[0]).toBe('🐱');
    expect(emojiSource('cat', 4)).toContain('🐱');
  });

  it('grows by 72 within 80 pixels of the end, and not past the list', () => {
    expect(grownEmojiCount(EMOJI_PAGE, 113, 81)).toBe(72);
    expect(grownEmojiCount(EMOJI_PAGE, 113, 80)).toBe(144);
    expect(grownEmojiCount(144, 113, 0)).toBe(144);
    expect(grownEmojiCount(EMOJI_PAGE, 69, 0)).toBe(72);
  });
});

describe('compact preview texts', () => {
  it('cuts a text after 15,000 characters with the note', () => {
    expect(previewText('short')).toBe('short');
    const cut = previewText('b'.repeat(15001));
    expect(cut).toBe(
      'b'.repeat(15000) + '\n\n... [Content truncated for preview. Copy or paste to get full content] ...',
    );
    expect(previewText('c'.repeat(15000))).toBe('c'.repeat(15000));
  });

  it('gives the size in KB to one decimal without a trailing zero', () => {
    expect(kilobytesLabel(15360)).toBe('15');
    expect(kilobytesLabel(20000)).toBe('19.5');
    expect(kilobytesLabel(15412)).toBe('15.1');
  });
});

// The compact preview zooms on the detail viewer's surface: (px, py, deltaY) as the preview calls it.
const zoomByWheel = (state: typeof UNZOOMED, px: number, py: number, deltaY: number) =>
  zoomByWheelDelta(state, deltaY, px, py);

describe('preview zoom', () => {
  it('zooms about the pointer between 1 and 6 and drops the offsets at 1', () => {
    const once = zoomByWheel(UNZOOMED, 100, 50, -1);
    expect(once.scale).toBeCloseTo(1.16);
    // The point under the pointer stays in place: offset = p - p * ratio.
    expect(once.offsetX).toBeCloseTo(100 - 100 * 1.16);
    expect(once.offsetY).toBeCloseTo(50 - 50 * 1.16);
    let state = once;
    for (let step = 0; step < 40; step += 1) state = zoomByWheel(state, 0, 0, -1);
    expect(state.scale).toBe(6);
    expect(zoomByWheel(once, 10, 10, 1)).toEqual(UNZOOMED);
  });

  it('pans by the pointer movement from where the drag began, at any scale', () => {
    const started = startPan({ ...UNZOOMED, offsetX: 5, offsetY: -5 }, 200, 100);
    const moved = panTo(started, 230, 90);
    expect([moved.offsetX, moved.offsetY]).toEqual([35, -15]);
    expect(endPan(moved).isPanning).toBe(false);
    expect(panTo(endPan(moved), 0, 0)).toEqual(endPan(moved));
  });
});
