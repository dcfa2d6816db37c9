// The popup's search field with its clear button, the date button of the History view and the
// emoji button; the one search text serves the clip list and, while it is open, the emoji keyboard.
import { useEffect, useRef, useState, type RefObject } from 'react';
import { useListQuery, useTexts, useWindowState } from '../frame/pageContexts';
import { DateFilterDropdown } from '../history/DateFilter';
import { CalendarIcon, SearchIcon } from '../history/icons';
import { useDismiss } from '../history/useDismiss';

/** How long after the emoji button the field takes the focus. */
export const EMOJI_FOCUS_DELAY_MS = 50;

interface CompactSearchBarProps {
  inputRef: RefObject<HTMLInputElement | null>;
  emojiOpen: boolean;
  onToggleEmoji: () => void;
}

export function CompactSearchBar({ inputRef, emojiOpen, onToggleEmoji }: CompactSearchBarProps) {
  const { texts } = useTexts();
  const { query, dispatch } = useListQuery();
  const { shown: windowShown } = useWindowState();
  const box = useRef<HTMLDivElement>(null);
  const dropdown = useRef<HTMLDivElement>(null);
  const [dateOpen, setDateOpen] = useState(false);
  const datesSet = query.dateFrom !== '' || query.dateTo !== '';
  const setSearchText = (text: string) => dispatch({ type: 'search', text });

  // The field has the focus whenever the popup is shown.
  useEffect(() => inputRef.current?.focus(), [windowShown, inputRef]);
  useDismiss(dateOpen, [box, dropdown], () => setDateOpen(false), { escape: true, event: 'mousedown' });

  return (
    <div className="compact-search" ref={box}>
      <SearchIcon />
      <input
        ref={inputRef}
        type="text"
        className="compact-search-input"
        data-history-search="true"
        placeholder={emojiOpen ? 'Search emojis...' : texts.searchCompactPlaceholder}
        spellCheck={false}
        value={query.searchText}
        onChange={(event) => setSearchText(event.target.value)}
      />
      {query.searchText !== '' && (
        <button
          type="button"
          className="search-clear"
          title="Clear search"
          aria-label="Clear search"
          onClick={() => {
            setSearchText('');
            inputRef.current?.focus();
          }}
        >
          ×
        </button>
      )}
      {!emojiOpen && (
        <button
          type="button"
          className={datesSet ? 'date-button active' : 'date-button'}
          title="Filter by Date"
          aria-label="Filter by Date"
          aria-expanded={dateOpen}
          onClick={() => setDateOpen((open) => !open)}
        >
          <CalendarIcon />
          {datesSet && <span className="date-dot" />}
        </button>
      )}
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
      {dateOpen && !emojiOpen && <DateFilterDropdown dropdownRef={dropdown} onClose={() => setDateOpen(false)} />}
    </div>
  );
}
