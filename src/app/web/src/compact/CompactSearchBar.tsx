// The popup's search field with its clear button, the date button of the History view and the
// emoji button; the one search text serves the clip list and, while it is open, the emoji keyboard.
import type { RefObject } from 'react';
import { useTexts } from '../frame/pageContexts';
import { SearchBox } from '../history/SearchBox';

/** How long after the emoji button the field takes the focus. */
export const EMOJI_FOCUS_DELAY_MS = 50;

interface CompactSearchBarProps {
  inputRef: RefObject<HTMLInputElement | null>;
  emojiOpen: boolean;
  onToggleEmoji: () => void;
}

export function CompactSearchBar({ inputRef, emojiOpen, onToggleEmoji }: CompactSearchBarProps) {
  const { texts } = useTexts();
  return (
    <SearchBox
      className="compact-search"
      inputClassName="compact-search-input"
      inputRef={inputRef}
      placeholder={emojiOpen ? 'Search emojis...' : texts.searchCompactPlaceholder}
      withoutDates={emojiOpen}
    >
      <button
        type="button"
        className={emojiOpen ? 'emoji-button active' : 'emoji-button'}
        title="Open emoji keyboard"
        aria-label="Open emoji keyboard"
        aria-pressed={emojiOpen}
        onClick={onToggleEmoji}
      >
        ☺
      </button>
    </SearchBox>
  );
}
