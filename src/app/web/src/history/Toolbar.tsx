// The History toolbar: search with its clear and date buttons, Refresh History, Copy Selected,
// Paste Selected and the "More paste options" popover.
import { useRef } from 'react';
import { useClipList, useTexts } from '../frame/pageContexts';
import { useStorePart } from '../frame/valueStore';
import { HeldButton } from './HeldButton';
import { SearchBox } from './SearchBox';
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
  const { busy } = actions;
  const searchInput = useRef<HTMLInputElement>(null);

  const transferring = busy.copying || busy.pasting;
  // A running copy or paste holds both buttons; the other reasons disable them.
  const transferDisabled = selectionMode || !selectedRow || selectedRow.isLocked;
  const plainDisabled =
    selectionMode || transferring || !selectedRow || selectedRow.isLocked || selectedRow.contentType === 'image';

  return (
    <div className="history-toolbar">
      <SearchBox
        className="search-box"
        inputClassName="search-input"
        inputRef={searchInput}
        placeholder={texts.searchPlaceholder}
        sized
        onEdit={props.endSelectionMode}
      />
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
        <PasteOptions
          open={pasteOptionsOpen}
          setOpen={setPasteOptionsOpen}
          disabled={plainDisabled}
          label={texts.pasteAsPlainText}
          onPastePlain={() => {
            if (selectedRow) void actions.paste(selectedRow.id, true);
          }}
        />
      </span>
    </div>
  );
}

interface PasteOptionsProps {
  open: boolean;
  setOpen: (open: boolean) => void;
  disabled: boolean;
  label: string;
  onPastePlain: () => void;
}

/** The "..." button and its popover with the one item "Paste as Plain Text". */
function PasteOptions({ open, setOpen, disabled, label, onPastePlain }: PasteOptionsProps) {
  const button = useRef<HTMLButtonElement>(null);
  const popover = useRef<HTMLDivElement>(null);
  useDismiss(open, [button, popover], () => setOpen(false), { escape: false });
  return (
    <>
      <button
        ref={button}
        type="button"
        className="toolbar-button more-button"
        title="More paste options"
        aria-label="More paste options"
        aria-expanded={open}
        disabled={disabled}
        onClick={() => setOpen(!open)}
      >
        ...
      </button>
      {open && (
        <div className="paste-options-popover" ref={popover} role="menu">
          <button
            type="button"
            role="menuitem"
            onClick={() => {
              setOpen(false);
              onPastePlain();
            }}
          >
            {label}
          </button>
        </div>
      )}
    </>
  );
}
