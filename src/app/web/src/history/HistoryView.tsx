// The History view of the full window: toolbar, list panel with the clip table, the detail
// panel, the key handler, the delete popover and the transform menu.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { isClipFilter } from '../frame/clipList';
import type { Frame } from '../frame/frame';
import type { ClipListItem } from '../model/records';
import { ClipTable, type RowHandlers } from './ClipTable';
import { DeletePopover, type DeleteConfirmTarget } from './DeletePopover';
import { DetailPanel } from './DetailPanel';
import { decideKeyAction, focusKindOf } from './keyRules';
import { deletePopoverPosition, transformMenuPosition } from './placement';
import { Toolbar } from './Toolbar';
import { TransformMenu } from './TransformMenu';
import { useHistoryActions } from './useHistoryActions';

const FILTER_OPTIONS = (frame: Frame) => [
  { value: 'all', label: frame.texts.filterAll },
  { value: 'notFavorites', label: frame.texts.filterNonFav },
  { value: 'favorites', label: frame.texts.filterFav },
  { value: 'url', label: 'URL' },
  { value: 'text', label: 'TXT' },
  { value: 'image', label: 'IMG' },
];

interface TransformMenuState {
  clipId: number;
  left: number;
  top: number;
}

export function HistoryView({ frame }: { frame: Frame }) {
  const { texts } = frame;
  const [selectionMode, setSelectionMode] = useState(false);
  const [pasteOptionsOpen, setPasteOptionsOpen] = useState(false);
  const [deleteTarget, setDeleteTarget] = useState<DeleteConfirmTarget | null>(null);
  const [transformMenu, setTransformMenu] = useState<TransformMenuState | null>(null);
  const [, setUnlockClipId] = useState<number | null>(null);
  const deleteButton = useRef<HTMLButtonElement>(null);
  const tableArea = useRef<HTMLDivElement>(null);

  const actions = useHistoryActions(frame, () => setPasteOptionsOpen(false));
  const selectedRow = useMemo(
    () => frame.shownClips.find((clip) => clip.id === frame.selectedId) ?? null,
    [frame.shownClips, frame.selectedId],
  );
  const endSelectionMode = useCallback(() => setSelectionMode(false), []);

  // Floating parts close when the selection changes or the window is hidden.
  useEffect(() => {
    setPasteOptionsOpen(false);
    setDeleteTarget(null);
  }, [frame.selectedId]);
  useEffect(() => {
    if (!frame.windowShown) setDeleteTarget(null);
  }, [frame.windowShown]);

  const latest = useRef({ frame, actions, selectionMode, selectedRow });
  latest.current = { frame, actions, selectionMode, selectedRow };

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const current = latest.current;
      const action = decideKeyAction(event, {
        view: current.frame.view,
        selectionMode: current.selectionMode,
        shownClips: current.frame.shownClips,
        selectedId: current.frame.selectedId,
        compact: false,
        emojiKeyboardOpen: false,
        previewOverlayOpen: false,
        focus: focusKindOf(document.activeElement),
      });
      if (!action) return;
      event.preventDefault();
      switch (action.kind) {
        case 'select':
          current.frame.selectClip(action.id);
          break;
        case 'paste':
          void current.actions.paste(action.id, action.plainTextOnly);
          break;
        case 'unlock':
          setUnlockClipId(action.id);
          break;
        default:
          break;
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const handlers: RowHandlers = useMemo(
    () => ({
      onSelect: (clip) => latest.current.frame.selectClip(clip.id),
      onDoubleClick: (clip) => {
        if (latest.current.selectionMode) return;
        if (clip.isLocked) setUnlockClipId(clip.id);
        else void latest.current.actions.paste(clip.id, false);
      },
      onContextMenu: (clip, x, y) => {
        if (latest.current.selectionMode || clip.isLocked || clip.contentType === 'image') return;
        latest.current.frame.selectClip(clip.id);
        setTransformMenu({ clipId: clip.id, ...transformMenuPosition(x, y, window.innerWidth, window.innerHeight) });
      },
      onStar: (clip) => void latest.current.actions.toggleFavorite(clip),
      onEye: (clip) => {
        if (clip.isLocked) {
          latest.current.frame.selectClip(clip.id);
          setUnlockClipId(clip.id);
        } else {
          void latest.current.actions.lockClip(clip.id);
        }
      },
    }),
    [],
  );

  const openSingleDelete = (id: number) => {
    const row = tableArea.current?.querySelector(`[data-clip-row="${id}"]`);
    const anchor = row ?? deleteButton.current;
    const box = anchor?.getBoundingClientRect();
    const position = deletePopoverPosition(
      box ? { left: box.left, top: box.top, right: box.right, height: box.height } : null,
      window.innerWidth,
      window.innerHeight,
    );
    setDeleteTarget({
      kind: 'single',
      clipIds: [id],
      title: 'Delete Clip',
      message: 'Delete this clip from Tavrinel history?',
      ...position,
    });
  };

  const confirmDelete = () => {
    const target = deleteTarget;
    setDeleteTarget(null);
    if (target && target.kind === 'single') void actions.deleteOne(target.clipIds[0]);
  };

  const showCount = frame.searchText.trim() === '' && frame.typeFilter === 'all' && frame.backendStatus !== null;
  const countText = showCount
    ? texts.shownOf(frame.shownClips.length, frame.backendStatus?.totalClips ?? 0)
    : texts.shownCount(frame.shownClips.length);
  const showUnderTable = !frame.initialLoading && frame.errorText === '';

  return (
    <div className="history-view">
      <Toolbar
        frame={frame}
        actions={actions}
        selectionMode={selectionMode}
        endSelectionMode={endSelectionMode}
        selectedRow={selectedRow}
        pasteOptionsOpen={pasteOptionsOpen}
        setPasteOptionsOpen={setPasteOptionsOpen}
      />
      <div className="history-body">
        <section className="list-panel">
          <div className="panel-head">
            <h2>{texts.clipboardHistory}</h2>
            <div className="list-controls">
              <label className="filter-label" htmlFor="clip-type-filter">
                {texts.show}
              </label>
              <select
                id="clip-type-filter"
                className="clip-type-filter"
                value={frame.typeFilter}
                onChange={(event) => {
                  if (!isClipFilter(event.target.value)) return;
                  setSelectionMode(false);
                  actions.changeTypeFilter(event.target.value);
                }}
              >
                {FILTER_OPTIONS(frame).map((option) => (
                  <option key={option.value} value={option.value}>
                    {option.label}
                  </option>
                ))}
              </select>
              <span className="list-count">{countText}</span>
            </div>
          </div>
          <ClipTable
            scroller={tableArea}
            clips={frame.shownClips}
            selectedId={frame.selectedId}
            selectionMode={selectionMode}
            showOrigin={frame.savedSettings.appOriginTrackingEnabled}
            favoriteBusyId={actions.busy.favoriteId}
            lockBusyId={actions.busy.lockId}
            handlers={handlers}
          >
            {showUnderTable && <UnderTable frame={frame} />}
          </ClipTable>
        </section>
        <DetailPanel
          frame={frame}
          deleting={actions.busy.deleting}
          deleteButtonRef={deleteButton}
          onDelete={openSingleDelete}
        />
      </div>
      {deleteTarget && (
        <DeletePopover
          target={deleteTarget}
          busy={actions.busy.deleting}
          onCancel={() => setDeleteTarget(null)}
          onConfirm={confirmDelete}
        />
      )}
      {transformMenu && (
        <TransformMenu
          left={transformMenu.left}
          top={transformMenu.top}
          onClose={() => setTransformMenu(null)}
          onChoose={(transform) => void actions.transformAndCopy(transformMenu.clipId, transform)}
        />
      )}
    </div>
  );
}

function UnderTable({ frame }: { frame: Frame }) {
  const emptyText = emptyListText(frame.clips, frame.shownClips, frame.searchText);
  return (
    <>
      {emptyText && <p className="empty-text">{emptyText}</p>}
      {(frame.moreToLoad || frame.loadingMore) && (
        <button type="button" className="load-more" disabled={frame.loadingMore} onClick={frame.loadMore}>
          {frame.loadingMore ? frame.texts.loadingMore : frame.texts.loadMore(200)}
        </button>
      )}
    </>
  );
}

export function emptyListText(clips: ClipListItem[], shown: ClipListItem[], searchText: string): string | null {
  if (clips.length === 0) {
    return searchText.trim() !== ''
      ? 'No clips match the current search.'
      : 'Copy some text, a link, or an image in Windows. Tavrinel will keep it here and also pull older native clipboard history when available.';
  }
  return shown.length === 0 ? 'No clips match the current type filter.' : null;
}
