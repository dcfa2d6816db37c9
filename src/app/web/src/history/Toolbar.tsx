// The History toolbar: search with its clear and date buttons, Refresh History, Copy Selected,
// Paste Selected and the "More paste options" popover.
import { useEffect, useRef, useState } from 'react';
import { useClipList, useListQuery, useTexts, useWindowState } from '../frame/pageContexts';
import { useStorePart } from '../frame/valueStore';
import { DateFilterDropdown } from './DateFilter';
import { HeldButton } from './HeldButton';
import { CalendarIcon, SearchIcon } from './icons';
import type { HistoryActions } from './useHistoryActions';
import { useDismiss } from './useDismiss';

interface ToolbarProps {
  actions: HistoryActions;
  selectionMode: boolean;
  endSelectionMode: () => void;
  pasteOptionsOpen: boolean;
  setPasteOptionsOpen: (open: boolean) => void;
}

export function Toolbar(props: ToolbarProps) {
  const { actions, selectionMode, pasteOptionsOpen, setPasteOptionsOpen } = props;
  const { texts } = useTexts();
  const { shownClips, selected } = useClipList();
  // Selection mode disables every button that needs the row, so its clicks draw nothing here.
  const selectedRow = useStorePart(selected, (id) =>
    selectionMode ? null : (shownClips.find((clip) => clip.id === id) ?? null),
  );
  const { query, dispatch } = useListQuery();
  const { shown: windowShown } = useWindowState();
  const { busy } = actions;
  const searchInput = useRef<HTMLInputElement>(null);
  const searchBox = useRef<HTMLDivElement>(null);
  const dropdown = useRef<HTMLDivElement>(null);
  const moreButton = useRef<HTMLButtonElement>(null);
  const morePopover = useRef<HTMLDivElement>(null);
  const [dateOpen, setDateOpen] = useState(false);

  // The search box has the focus at start and whenever the window is hidden or shown again, so
  // that the first key typed after the window comes back goes into it.
  useEffect(() => searchInput.current?.focus(), [windowShown]);
  useDismiss(dateOpen, [searchBox, dropdown], () => setDateOpen(false), { escape: true, event: 'mousedown' });
  useDismiss(pasteOptionsOpen, [moreButton, morePopover], () => setPasteOptionsOpen(false), { escape: false });

  const transferring = busy.copying || busy.pasting;
  // A running copy or paste holds both buttons; the other reasons disable them.
  const transferDisabled = selectionMode || !selectedRow || selectedRow.isLocked;
  const plainDisabled =
    selectionMode || transferring || !selectedRow || selectedRow.isLocked || selectedRow.contentType === 'image';
  const datesSet = query.dateFrom !== '' || query.dateTo !== '';
  const setSearchText = (text: string) => dispatch({ type: 'search', text });

  return (
    <div className="history-toolbar">
      <div className="search-box" ref={searchBox}>
        <SearchIcon />
        {/* The hidden copy of the placeholder keeps the field at least as wide as its text. */}
        <span className="search-field">
          <input
            ref={searchInput}
            type="text"
            className="search-input"
            data-history-search="true"
            placeholder={texts.searchPlaceholder}
            spellCheck={false}
            value={query.searchText}
            onChange={(event) => {
              props.endSelectionMode();
              setSearchText(event.target.value);
            }}
          />
          <span className="search-sizer" aria-hidden="true">
            {texts.searchPlaceholder}
          </span>
        </span>
        {query.searchText !== '' && (
          <button
            type="button"
            className="search-clear"
            title="Clear search"
            aria-label="Clear search"
            onClick={() => {
              setSearchText('');
              props.endSelectionMode();
              searchInput.current?.focus();
            }}
          >
            ×
          </button>
        )}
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
        {dateOpen && <DateFilterDropdown dropdownRef={dropdown} onClose={() => setDateOpen(false)} />}
      </div>
      <HeldButton className="toolbar-button" held={busy.refreshing} onClick={() => void actions.refreshHistory()}>
        {busy.refreshing ? texts.refreshing : texts.refreshHistory}
      </HeldButton>
      <HeldButton
        className="toolbar-button"
        disabled={transferDisabled}
        held={transferring}
        onClick={() => selectedRow && void actions.copyClip(selectedRow.id)}
      >
        {busy.copying ? texts.copying : texts.copySelected}
      </HeldButton>
      <span className="paste-group">
        <HeldButton
          className="primary-button"
          disabled={transferDisabled}
          held={transferring}
          onClick={() => selectedRow && void actions.paste(selectedRow.id, false)}
        >
          {busy.pasting ? texts.pasting : texts.pasteSelected}
        </HeldButton>
        <button
          ref={moreButton}
          type="button"
          className="toolbar-button more-button"
          title="More paste options"
          aria-label="More paste options"
          aria-expanded={pasteOptionsOpen}
          disabled={plainDisabled}
          onClick={() => setPasteOptionsOpen(!pasteOptionsOpen)}
        >
          ...
        </button>
        {pasteOptionsOpen && (
          <div className="paste-options-popover" ref={morePopover} role="menu">
            <button
              type="button"
              role="menuitem"
              onClick={() => {
                setPasteOptionsOpen(false);
                if (selectedRow) void actions.paste(selectedRow.id, true);
              }}
            >
              {texts.pasteAsPlainText}
            </button>
          </div>
        )}
      </span>
    </div>
  );
}
