// The search field of the History toolbar and of the compact popup: the page's one search text,
// its clear button and the "Filter by Date" button with its dropdown. The field has the focus
// whenever the window is shown.
import { useEffect, useRef, useState, type ReactNode, type RefObject } from 'react';
import { useListQuery, useWindowState } from '../frame/pageContexts';
import { DateFilterDropdown } from './DateFilter';
import { CalendarIcon, SearchIcon } from './icons';
import { useDismiss } from './useDismiss';

interface SearchBoxProps {
  className: string;
  inputClassName: string;
  inputRef: RefObject<HTMLInputElement | null>;
  placeholder: string;
  /** Keeps the field at least as wide as its placeholder, by a hidden copy of it. */
  sized?: boolean;
  /** Hides the date button and its dropdown. */
  withoutDates?: boolean;
  /** Runs with each change of the text by the field or its clear button. */
  onEdit?: () => void;
  /** Buttons after the date button. */
  children?: ReactNode;
}

export function SearchBox(props: SearchBoxProps) {
  const { inputRef, placeholder, onEdit } = props;
  const { query, dispatch } = useListQuery();
  const { shown: windowShown } = useWindowState();
  const box = useRef<HTMLDivElement>(null);
  const dropdown = useRef<HTMLDivElement>(null);
  const [dateOpen, setDateOpen] = useState(false);
  const datesShown = !props.withoutDates;
  const setSearchText = (text: string) => dispatch({ type: 'search', text });

  // The first key typed after the window comes back goes into the field.
  useEffect(() => inputRef.current?.focus(), [windowShown, inputRef]);
  useDismiss(dateOpen, [box, dropdown], () => setDateOpen(false), { escape: true, event: 'mousedown' });

  const input = (
    <input
      ref={inputRef}
      type="text"
      className={props.inputClassName}
      data-history-search="true"
      placeholder={placeholder}
      spellCheck={false}
      value={query.searchText}
      onChange={(event) => {
        onEdit?.();
        setSearchText(event.target.value);
      }}
    />
  );
  return (
    <div className={props.className} ref={box}>
      <SearchIcon />
      {props.sized ? (
        <span className="search-field">
          {input}
          <span className="search-sizer" aria-hidden="true">
            {placeholder}
          </span>
        </span>
      ) : (
        input
      )}
      {query.searchText !== '' && (
        <button
          type="button"
          className="search-clear"
          title="Clear search"
          aria-label="Clear search"
          onClick={() => {
            setSearchText('');
            onEdit?.();
            inputRef.current?.focus();
          }}
        >
          ×
        </button>
      )}
      {datesShown && (
        <DateButton
          datesSet={query.dateFrom !== '' || query.dateTo !== ''}
          open={dateOpen}
          onToggle={() => setDateOpen((open) => !open)}
        />
      )}
      {props.children}
      {dateOpen && datesShown && <DateFilterDropdown dropdownRef={dropdown} onClose={() => setDateOpen(false)} />}
    </div>
  );
}

function DateButton({ datesSet, open, onToggle }: { datesSet: boolean; open: boolean; onToggle: () => void }) {
  return (
    <button
      type="button"
      className={datesSet ? 'date-button active' : 'date-button'}
      title="Filter by Date"
      aria-label="Filter by Date"
      aria-expanded={open}
      onClick={onToggle}
    >
      <CalendarIcon />
      {datesSet && <span className="date-dot" />}
    </button>
  );
}
