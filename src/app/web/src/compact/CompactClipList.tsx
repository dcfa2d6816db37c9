// The popup's one-column clip list: origin icon, type badge, thumbnail or preview, favourite
// mark and the row's inline actions. Rows have one fixed height and only those near the visible
// part are drawn, so long lists stay fast.
import { memo, useEffectEvent, useLayoutEffect, useRef, useState, type MouseEvent, type RefObject } from 'react';
import { useClipList, useSelectedId, useTexts } from '../frame/pageContexts';
import { typeBadge } from '../history/ClipTable';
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

function sameRow(before: RowProps, after: RowProps): boolean {
  return (
    before.selected === after.selected &&
    before.actionsOpen === after.actionsOpen &&
    before.showOrigin === after.showOrigin &&
    before.handlers === after.handlers &&
    ROW_FIELDS.every((field) => before.clip[field] === after.clip[field])
  );
}

const CompactRow = memo(function CompactRow({ clip, selected, actionsOpen, showOrigin, handlers }: RowProps) {
  const thumbnail = useClipThumbnail(clip);
  const badge = typeBadge(clip.contentType);
  const classes = ['compact-row'];
  if (selected) classes.push('selected');
  if (clip.isLocked) classes.push('locked');
  const onContextMenu = (event: MouseEvent) => {
    event.preventDefault();
    handlers.onContextMenu(clip, event.clientX, event.clientY);
  };
  const textRow = !clip.isLocked && clip.contentType !== 'image';
  const actionsLabel = actionsOpen ? 'Hide clip actions' : 'Show clip actions';
  return (
    <div
      className={classes.join(' ')}
      data-clip-row={clip.id}
      role="option"
      aria-selected={selected}
      title={clip.isLocked ? 'Locked clip - click to unlock' : clip.textPreview}
      onClick={() => handlers.onClick(clip)}
      onContextMenu={onContextMenu}
    >
      {showOrigin && clip.copiedFromAppIcon && (
        <img
          className="origin-icon"
          src={clip.copiedFromAppIcon}
          alt=""
          title={`Copied from: ${clip.copiedFromApp ?? ''}`}
        />
      )}
      <span className={`type-badge type-${badge.toLowerCase()}`}>{badge}</span>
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
              onClick={(event) => {
                event.stopPropagation();
                handlers.onPastePlain(clip);
              }}
            >
              Text
            </button>
          )}
          <button
            type="button"
            className="chip-button danger"
            title="Delete clip"
            aria-label="Delete clip"
            onClick={(event) => {
              event.stopPropagation();
              handlers.onDelete(clip);
            }}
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
        onClick={(event) => {
          event.stopPropagation();
          handlers.onToggleActions(clip);
        }}
      >
        ...
      </button>
    </div>
  );
}, sameRow);

interface Viewport {
  top: number;
  height: number;
}

interface FollowedViewport {
  /** The figures drawn from, updated at most once per frame. */
  viewport: Viewport;
  /** The scroller's figures as last measured; null while a scroll or a resize waits to be measured. */
  measuredRef: RefObject<Viewport | null>;
}

/** Follows the scroller's scroll position and height, at most once per frame. */
function useViewport(scroller: RefObject<HTMLDivElement | null>): FollowedViewport {
  const [viewport, setViewport] = useState<Viewport>({ top: 0, height: 0 });
  const measuredRef = useRef<Viewport | null>(null);
  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element) return undefined;
    let frame = 0;
    const measure = () => {
      frame = 0;
      const now = { top: element.scrollTop, height: element.clientHeight };
      measuredRef.current = now;
      setViewport((current) => (current.top === now.top && current.height === now.height ? current : now));
    };
    const schedule = () => {
      measuredRef.current = null;
      if (frame === 0) frame = window.requestAnimationFrame(measure);
    };
    measure();
    element.addEventListener('scroll', schedule, { passive: true });
    const resize = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(schedule);
    resize?.observe(element);
    return () => {
      window.cancelAnimationFrame(frame);
      element.removeEventListener('scroll', schedule);
      resize?.disconnect();
    };
  }, [scroller]);
  return { viewport, measuredRef };
}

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
  const { shownClips, initialLoading, moreToLoad, loadingMore, loadMore } = useClipList();
  const selectedId = useSelectedId();
  const scroller = useRef<HTMLDivElement>(null);
  const { viewport, measuredRef } = useViewport(scroller);
  const selectedIndex = shownClips.findIndex((clip) => clip.id === selectedId);

  // A new selection scrolls its row into view by the least movement; a refresh does not scroll.
  // The last measured figures spare reading the scroller's, which would lay out the rows just
  // drawn inside this commit. They are not trusted while a scroll or a resize waits to be
  // measured, nor when fewer rows may have pulled the scroll position back.
  const showSelectedRow = useEffectEvent(() => {
    const element = scroller.current;
    if (selectedIndex < 0 || !element) return;
    const known = measuredRef.current;
    const trusted = known !== null && known.top + known.height <= shownClips.length * COMPACT_ROW_HEIGHT;
    const { top: scrollTop, height } = trusted ? known : { top: element.scrollTop, height: element.clientHeight };
    const top = selectedIndex * COMPACT_ROW_HEIGHT;
    const wanted =
      top < scrollTop ? top : top + COMPACT_ROW_HEIGHT > scrollTop + height ? top + COMPACT_ROW_HEIGHT - height : null;
    if (wanted === null) return;
    element.scrollTop = wanted;
    measuredRef.current = null;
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
      {(moreToLoad || loadingMore) && <LoadMore busy={loadingMore} onLoad={loadMore} />}
    </div>
  );
});

function LoadMore({ busy, onLoad }: { busy: boolean; onLoad: () => void }) {
  const { texts } = useTexts();
  return (
    <button type="button" className="load-more" disabled={busy} onClick={onLoad}>
      {busy ? texts.loadingMore : texts.loadMore(200)}
    </button>
  );
}
