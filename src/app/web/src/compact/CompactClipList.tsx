// The popup's one-column clip list: origin icon, type badge, thumbnail or preview, favourite
// mark and the row's inline actions. Rows have one fixed height and only those near the visible
// part are drawn, so long lists stay fast.
import { memo, useEffectEvent, useLayoutEffect, useRef } from 'react';
import { useClipList, useSelectedId, useTexts } from '../frame/pageContexts';
import { LoadMoreButton } from '../history/LoadMoreButton';
import { OriginIcon, TypeBadge, ownClick, rowClassName, rowContextMenu, sameRowProps } from '../history/rowCells';
import { useScrollViewport } from '../history/useScrollViewport';
import type { ClipListItem } from '../model/records';
import { useClipThumbnail } from './useClipThumbnail';

/** Height of one row in CSS pixels; the style sheet gives rows the same height. */
export const COMPACT_ROW_HEIGHT = 44;
const OVERSCAN_ROWS = 8;

export interface CompactRowHandlers {
  onClick: (clip: ClipListItem) => void;
  onContextMenu: (clip: ClipListItem, x: number, y: number) => void;
  onToggleActions: (clip: ClipListItem) => void;
  onPastePlain: (clip: ClipListItem) => void;
  onDelete: (clip: ClipListItem) => void;
}

interface RowProps {
  clip: ClipListItem;
  selected: boolean;
  actionsOpen: boolean;
  showOrigin: boolean;
  handlers: CompactRowHandlers;
}

const ROW_FIELDS: Array<keyof ClipListItem> = [
  'id',
  'contentType',
  'textPreview',
  'isFavorite',
  'isLocked',
  'copiedFromApp',
  'copiedFromAppIcon',
];

const CompactRow = memo(function CompactRow({ clip, selected, actionsOpen, showOrigin, handlers }: RowProps) {
  const thumbnail = useClipThumbnail(clip);
  const textRow = !clip.isLocked && clip.contentType !== 'image';
  const actionsLabel = actionsOpen ? 'Hide clip actions' : 'Show clip actions';
  return (
    <div
      className={rowClassName('compact-row', [
        ['selected', selected],
        ['locked', clip.isLocked],
      ])}
      data-clip-row={clip.id}
      role="option"
      aria-selected={selected}
      title={clip.isLocked ? 'Locked clip - click to unlock' : clip.textPreview}
      onClick={() => handlers.onClick(clip)}
      onContextMenu={rowContextMenu(clip, handlers.onContextMenu)}
    >
      {showOrigin && <OriginIcon clip={clip} />}
      <TypeBadge contentType={clip.contentType} />
      <span className="compact-row-content">
        {thumbnail ? <img className="compact-thumbnail" src={thumbnail} alt="Preview" /> : clip.textPreview}
      </span>
      {clip.isFavorite && (
        <span className="compact-star" aria-label="Favorite">
          ★
        </span>
      )}
      {actionsOpen && (
        <span className="compact-row-actions">
          {textRow && (
            <button
              type="button"
              className="chip-button"
              title="Paste as plain text"
              onClick={ownClick(() => handlers.onPastePlain(clip))}
            >
              Text
            </button>
          )}
          <button
            type="button"
            className="chip-button danger"
            title="Delete clip"
            aria-label="Delete clip"
            onClick={ownClick(() => handlers.onDelete(clip))}
          >
            <svg viewBox="0 0 16 16" width="13" height="13" aria-hidden="true">
              <path
                d="M3 4h10M6 4V2.5h4V4M4.5 4l.7 9.5h5.6l.7-9.5"
                fill="none"
                stroke="currentColor"
                strokeWidth="1.4"
              />
            </svg>
          </button>
        </span>
      )}
      <button
        type="button"
        className="compact-more"
        title={actionsLabel}
        aria-label={actionsLabel}
        aria-expanded={actionsOpen}
        onClick={ownClick(() => handlers.onToggleActions(clip))}
      >
        ...
      </button>
    </div>
  );
}, sameRowProps<RowProps>(ROW_FIELDS));

interface CompactClipListProps {
  rowActionsId: number | null;
  showOrigin: boolean;
  handlers: CompactRowHandlers;
}

// Drawn again only when its props or the contexts it reads change, not with every popup state.
export const CompactClipList = memo(function CompactClipList({
  rowActionsId,
  showOrigin,
  handlers,
}: CompactClipListProps) {
  const { texts } = useTexts();
  const { shownClips, initialLoading } = useClipList();
  const selectedId = useSelectedId();
  const scroller = useRef<HTMLDivElement>(null);
  const { viewport, latestRef, pendingRef } = useScrollViewport(scroller);
  const selectedIndex = shownClips.findIndex((clip) => clip.id === selectedId);

  // A new selection scrolls its row into view by the least movement; a refresh does not scroll.
  // The last measured figures spare reading the scroller's, which would lay out the rows just
  // drawn inside this commit. They are not trusted while a scroll or a resize waits to be
  // measured, nor when fewer rows may have pulled the scroll position back.
  const showSelectedRow = useEffectEvent(() => {
    const element = scroller.current;
    if (selectedIndex < 0 || !element) return;
    const known = pendingRef.current ? null : latestRef.current;
    const trusted = known !== null && known.top + known.height <= shownClips.length * COMPACT_ROW_HEIGHT;
    const { top: scrollTop, height } = trusted ? known : { top: element.scrollTop, height: element.clientHeight };
    const top = selectedIndex * COMPACT_ROW_HEIGHT;
    const wanted =
      top < scrollTop ? top : top + COMPACT_ROW_HEIGHT > scrollTop + height ? top + COMPACT_ROW_HEIGHT - height : null;
    if (wanted === null) return;
    element.scrollTop = wanted;
    pendingRef.current = true;
  });
  useLayoutEffect(() => showSelectedRow(), [selectedId]);

  const first = Math.max(0, Math.floor(viewport.top / COMPACT_ROW_HEIGHT) - OVERSCAN_ROWS);
  const count = Math.ceil(viewport.height / COMPACT_ROW_HEIGHT) + 2 * OVERSCAN_ROWS;
  const last = Math.min(shownClips.length, first + count);

  return (
    <div className="compact-clip-list" ref={scroller} role="listbox" aria-label="Clips">
      <div style={{ height: first * COMPACT_ROW_HEIGHT }} aria-hidden="true" />
      {shownClips.slice(first, last).map((clip) => (
        <CompactRow
          key={clip.id}
          clip={clip}
          selected={clip.id === selectedId}
          actionsOpen={clip.id === rowActionsId}
          showOrigin={showOrigin}
          handlers={handlers}
        />
      ))}
      <div style={{ height: (shownClips.length - last) * COMPACT_ROW_HEIGHT }} aria-hidden="true" />
      {!initialLoading && shownClips.length === 0 && <p className="empty-text">{texts.emptyHistory}</p>}
      <LoadMoreButton />
    </div>
  );
});
