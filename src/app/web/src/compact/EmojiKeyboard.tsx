// The emoji keyboard over the clip list: category buttons or the search label, a Close button,
// and a six-column grid that draws 72 more emojis whenever it is scrolled near its end.
import { useMemo, useState, type UIEvent } from 'react';
import { useResetOnChange } from '../history/useResetOnChange';
import { EMOJI_PAGE, emojiSource, grownEmojiCount } from './emojiSearch';
import { EMOJI_CATEGORIES } from './emojiTable';

interface EmojiKeyboardProps {
  searchText: string;
  category: number;
  onCategory: (index: number) => void;
  onEmoji: (emoji: string) => void;
  onClose: () => void;
}

export function EmojiKeyboard({ searchText, category, onCategory, onEmoji, onClose }: EmojiKeyboardProps) {
  const searching = searchText.trim() !== '';
  const source = useMemo(() => emojiSource(searchText, category), [searchText, category]);
  const [shownCount, setShownCount] = useState(EMOJI_PAGE);
  useResetOnChange(`${category}\n${searchText}`, () => setShownCount(EMOJI_PAGE));

  const onScroll = (event: UIEvent<HTMLDivElement>) => {
    const grid = event.currentTarget;
    const remaining = grid.scrollHeight - grid.scrollTop - grid.clientHeight;
    setShownCount((shown) => grownEmojiCount(shown, source.length, remaining));
  };

  return (
    <div className="compact-emoji-picker">
      <div className="emoji-picker-head">
        {searching ? (
          <span className="emoji-search-label">🔍 Search Results</span>
        ) : (
          <div className="emoji-categories">
            {EMOJI_CATEGORIES.map((entry, index) => (
              <button
                key={entry.name}
                type="button"
                className={index === category ? 'emoji-category current' : 'emoji-category'}
                title={entry.name}
                aria-label={entry.name}
                aria-pressed={index === category}
                onClick={() => onCategory(index)}
              >
                {entry.icon}
              </button>
            ))}
          </div>
        )}
        <button type="button" className="emoji-close" onClick={onClose}>
          Close
        </button>
      </div>
      <div className="emoji-grid" onScroll={onScroll}>
        {searching && source.length === 0 ? (
          <p className="emoji-empty">No matching emojis found</p>
        ) : (
          source.slice(0, shownCount).map((emoji) => (
            <button key={emoji} type="button" className="emoji-cell" onClick={() => onEmoji(emoji)}>
              {emoji}
            </button>
          ))
        )}
      </div>
    </div>
  );
}
