// What the emoji keyboard's grid lists: a category's emojis, or the emojis whose keywords or
// own text contain the search, and how many of them are drawn.
import { EMOJI_CATEGORIES, EMOJI_KEYWORDS, type EmojiCategory } from './emojiTable';

/** Emojis drawn at first, and added each time the grid is scrolled near its end. */
export const EMOJI_PAGE = 72;
/** The grid grows once no more than this many pixels remain below its visible part. */
export const EMOJI_GROW_MARGIN_PX = 80;

/** Every emoji whose keywords (in lower case) or own text contain the query, in category order, once each. */
export function searchEmojis(searchText: string, categories: readonly EmojiCategory[] = EMOJI_CATEGORIES): string[] {
  const query = searchText.toLowerCase().trim();
  const found = new Set<string>();
  for (const category of categories) {
    for (const emoji of category.emojis) {
      const keywords = (EMOJI_KEYWORDS.get(emoji) ?? '').toLowerCase();
      if (keywords.includes(query) || emoji.includes(query)) found.add(emoji);
    }
  }
  return [...found];
}

/** The grid's source list: the current category with a blank search, else the search results. */
export function emojiSource(searchText: string, categoryIndex: number): string[] {
  if (searchText.trim() === '') return [...(EMOJI_CATEGORIES[categoryIndex]?.emojis ?? [])];
  return searchEmojis(searchText);
}

/** The number drawn after a scroll that leaves `remainingPx` below the visible part. */
export function grownEmojiCount(shown: number, sourceLength: number, remainingPx: number): number {
  if (remainingPx > EMOJI_GROW_MARGIN_PX || shown >= sourceLength) return shown;
  return shown + EMOJI_PAGE;
}
