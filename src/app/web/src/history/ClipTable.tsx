// The clip table: one row per shown clip with its star and eye marks, type badge, preview,
// saved time and origin icon. Rows have one fixed height and only those near the visible part
// of the scroller are drawn, so long lists stay fast.
import {
  memo,
  useEffectEvent,
  useLayoutEffect,
  useRef,
  useState,
  type MouseEvent,
  type PointerEvent,
  type ReactNode,
  type RefObject,
} from 'react';
import { useStoreChange, useStorePart, type ValueStore } from '../frame/valueStore';
import type { ClipListItem } from '../model/records';
import { HeldButton } from './HeldButton';
import { EyeIcon, EyeOffIcon } from './icons';
import { formatSavedTime } from './savedTime';
import type { ChosenStore } from './useSelectionMode';

export interface RowHandlers {
  onSelect: (clip: ClipListItem) => void;
  onDoubleClick: (clip: ClipListItem) => void;
  onContextMenu: (clip: ClipListItem, x: number, y: number) => void;
  onStar: (clip: ClipListItem) => void;
  onEye: (clip: ClipListItem) => void;
  /** A press that may become a long press; the three release events end it. */
  onPressStart: (clip: ClipListItem, event: PointerEvent) => void;
  onPressEnd: () => void;
  /** The check button of selection mode. */
  onCheck: (clip: ClipListItem) => void;
}

/** Height of one row in CSS pixels; the style sheet gives rows the same height. */
export const ROW_HEIGHT = 35;
const OVERSCAN_ROWS = 8;
/** The drawn rows start at a multiple of this: scrolling a few rows changes no row. */
const WINDOW_STEP_ROWS = 16;

interface ClipTableProps {
  /** Attached to the table's own scroller, which also holds `children` under the table. */
  scroller: RefObject<HTMLDivElement | null>;
  children?: ReactNode;
  clips: ClipListItem[];
  selected: ValueStore<number | null>;
  selectionMode: boolean;
  chosen: ChosenStore;
  showOrigin: boolean;
  favoriteBusyId: number | null;
  lockBusyId: number | null;
  handlers: RowHandlers;
}

export function typeBadge(contentType: string): string {
  if (contentType === 'image') return 'IMG';
  if (contentType === 'url') return 'URL';
  return 'TXT';
}

// A row follows its own selected and chosen marks: a click draws again only the rows whose
// marks it changes.
interface RowProps {
  clip: ClipListItem;
  selectedStore: ValueStore<number | null>;
  selectionMode: boolean;
  chosenStore: ChosenStore;
  showOrigin: boolean;
  favoriteBusy: boolean;
  lockBusy: boolean;
  handlers: RowHandlers;
}

const stop = (event: { stopPropagation: () => void }) => event.stopPropagation();

const CLIP_FIELDS: Array<keyof ClipListItem> = [
  'id',
  'contentType',
  'textPreview',
  'isFavorite',
  'isLocked',
  'createdAt',
  'copiedFromApp',
  'copiedFromAppIcon',
];

// Every refresh brings new row objects; a row draws again only when one of its fields changed.
function sameRow(before: RowProps, after: RowProps): boolean {
  return (
    before.selectedStore === after.selectedStore &&
    before.selectionMode === after.selectionMode &&
    before.chosenStore === after.chosenStore &&
    before.showOrigin === after.showOrigin &&
    before.favoriteBusy === after.favoriteBusy &&
    before.lockBusy === after.lockBusy &&
    before.handlers === after.handlers &&
    CLIP_FIELDS.every((field) => before.clip[field] === after.clip[field])
  );
}

function CheckButton({ clip, chosen, handlers }: { clip: ClipListItem; chosen: boolean; handlers: RowHandlers }) {
  const label = chosen ? 'Unselect clip' : 'Select clip';
  return (
    <button
      type="button"
      className={chosen ? 'mark-button check on' : 'mark-button check'}
      title={label}
      aria-label={label}
      onPointerDown={stop}
      onDoubleClick={stop}
      onClick={(event) => {
        event.stopPropagation();
        handlers.onCheck(clip);
      }}
    >
      {/* Always there and shown by the class: a toggle changes no layout. */}✓
    </button>
  );
}

const ClipRow = memo(function ClipRow(props: RowProps) {
  const { clip, selectionMode, showOrigin, favoriteBusy, lockBusy, handlers } = props;
  const selected = useStorePart(props.selectedStore, (id) => id === clip.id);
  const chosen = useStorePart(props.chosenStore, (ids) => ids.has(clip.id));
  const classes = ['clip-row'];
  if (selected) classes.push('selected');
  if (chosen) classes.push('chosen');
  if (clip.isLocked) classes.push('locked');
  const onContextMenu = (event: MouseEvent) => {
    event.preventDefault();
    handlers.onContextMenu(clip, event.clientX, event.clientY);
  };
  return (
    <tr
      className={classes.join(' ')}
      data-clip-row={clip.id}
      aria-selected={selected}
      onClick={() => handlers.onSelect(clip)}
      onDoubleClick={() => handlers.onDoubleClick(clip)}
      onContextMenu={onContextMenu}
      onPointerDown={(event) => handlers.onPressStart(clip, event)}
      onPointerUp={handlers.onPressEnd}
      onPointerLeave={handlers.onPressEnd}
      onPointerCancel={handlers.onPressEnd}
    >
      <td className="mark-cell">
        {selectionMode ? (
          <CheckButton clip={clip} chosen={chosen} handlers={handlers} />
        ) : (
          <span className="mark-buttons">
            <HeldButton
              className={clip.isFavorite ? 'mark-button star on' : 'mark-button star'}
              title={clip.isFavorite ? 'Unstar clip' : 'Star clip'}
              aria-label={clip.isFavorite ? 'Remove favorite' : 'Add favorite'}
              held={favoriteBusy}
              onPointerDown={stop}
              onDoubleClick={stop}
              onClick={(event) => {
                event.stopPropagation();
                handlers.onStar(clip);
              }}
            >
              {clip.isFavorite ? '★' : '☆'}
            </HeldButton>
            <HeldButton
              className={clip.isLocked ? 'mark-button eye on' : 'mark-button eye'}
              title={clip.isLocked ? 'Unlock sensitive clip' : 'Lock sensitive clip'}
              aria-label={clip.isLocked ? 'Unlock clip' : 'Lock clip'}
              held={lockBusy}
              onPointerDown={stop}
              onDoubleClick={stop}
              onClick={(event) => {
                event.stopPropagation();
                handlers.onEye(clip);
              }}
            >
              {clip.isLocked ? <EyeOffIcon /> : <EyeIcon />}
            </HeldButton>
          </span>
        )}
      </td>
      <td className="type-cell">
        <span className={`type-badge type-${typeBadge(clip.contentType).toLowerCase()}`}>
          {typeBadge(clip.contentType)}
        </span>
      </td>
      <td className="preview-cell" title={clip.isLocked ? 'Sensitive clip is locked' : clip.textPreview}>
        {clip.textPreview}
      </td>
      <td className="saved-cell">{formatSavedTime(clip.createdAt)}</td>
      {showOrigin && (
        <td className="origin-cell">
          {clip.copiedFromAppIcon && (
            <img
              className="origin-icon"
              src={clip.copiedFromAppIcon}
              alt=""
              title={`Copied from: ${clip.copiedFromApp ?? ''}`}
            />
          )}
        </td>
      )}
    </tr>
  );
}, sameRow);

interface Viewport {
  top: number;
  height: number;
  /** Height of the sticky header. */
  header: number;
}

/**
 * Follows the scroller's scroll position, height and header height, at most once per frame.
 * `latestRef` holds the same values between renders and is moved at once by scrolls made here.
 */
function useViewport(scroller: RefObject<HTMLDivElement | null>) {
  const [viewport, setViewport] = useState<Viewport>({ top: 0, height: 0, header: 0 });
  const latestRef = useRef<Viewport>(viewport);
  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element) return undefined;
    let frame = 0;
    const measure = () => {
      frame = 0;
      const seen = {
        top: element.scrollTop,
        height: element.clientHeight,
        header: element.querySelector('thead')?.getBoundingClientRect().height ?? 0,
      };
      latestRef.current = seen;
      setViewport((current) =>
        current.top === seen.top && current.height === seen.height && current.header === seen.header ? current : seen,
      );
    };
    const schedule = () => {
      if (frame === 0) frame = window.requestAnimationFrame(measure);
    };
    measure();
    element.addEventListener('scroll', schedule, { passive: true });
    const resize = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(schedule);
    resize?.observe(element);
    const head = element.querySelector('thead');
    if (head) resize?.observe(head);
    return () => {
      window.cancelAnimationFrame(frame);
      element.removeEventListener('scroll', schedule);
      resize?.disconnect();
    };
  }, [scroller]);
  return { viewport, setViewport, latestRef };
}

function scrollTo(scroller: HTMLDivElement, top: number): void {
  scroller.scrollTop = top;
}

/** The scroll position that shows the row below the sticky header with the least movement, or
 * null when the row is shown already. */
function scrollTopShowing(view: Viewport, index: number): number | null {
  const rowTop = view.header + index * ROW_HEIGHT;
  const rowBottom = rowTop + ROW_HEIGHT;
  if (rowTop - view.header < view.top) return rowTop - view.header;
  if (rowBottom > view.top + view.height) return rowBottom - view.height;
  return null;
}

export function ClipTable(props: ClipTableProps) {
  const { clips, scroller, selected } = props;
  const { viewport, setViewport, latestRef } = useViewport(scroller);

  // Only a new selection scrolls; a refresh of the list leaves the scroll position alone. It
  // scrolls in the call that selects, before the page changes, from the view measured last,
  // and draws the rows of the new position with the selection, so that no layout is forced.
  const showSelectedRow = (id: number | null) => {
    const element = scroller.current;
    const index = clips.findIndex((clip) => clip.id === id);
    if (index < 0 || !element) return;
    const top = scrollTopShowing(latestRef.current, index);
    if (top === null) return;
    scrollTo(element, top);
    latestRef.current = { ...latestRef.current, top };
    setViewport(latestRef.current);
  };
  useStoreChange(selected, showSelectedRow);
  const showAtStart = useEffectEvent(() => showSelectedRow(selected.get()));
  useLayoutEffect(() => showAtStart(), []);

  const wanted = Math.max(0, Math.floor(viewport.top / ROW_HEIGHT) - OVERSCAN_ROWS);
  const first = wanted - (wanted % WINDOW_STEP_ROWS);
  const visibleRows = Math.ceil(viewport.height / ROW_HEIGHT) + 2 * OVERSCAN_ROWS + WINDOW_STEP_ROWS;
  const last = Math.min(clips.length, first + visibleRows);
  const columns = props.showOrigin ? 5 : 4;

  return (
    <div className="table-scroll" ref={scroller}>
      <table className="clip-table">
        <thead>
          <tr>
            <th className="mark-head">{props.selectionMode ? 'Select' : 'Mark'}</th>
            <th className="type-head">Type</th>
            <th>Preview</th>
            <th className="saved-head">Saved</th>
            {props.showOrigin && <th className="origin-head" />}
          </tr>
        </thead>
        <tbody>
          {first > 0 && (
            <tr className="row-spacer" aria-hidden="true" style={{ height: first * ROW_HEIGHT }}>
              <td colSpan={columns} />
            </tr>
          )}
          {clips.slice(first, last).map((clip) => (
            <ClipRow
              key={clip.id}
              clip={clip}
              selectedStore={selected}
              selectionMode={props.selectionMode}
              chosenStore={props.chosen}
              showOrigin={props.showOrigin}
              favoriteBusy={props.favoriteBusyId === clip.id}
              lockBusy={props.lockBusyId === clip.id}
              handlers={props.handlers}
            />
          ))}
          {last < clips.length && (
            <tr className="row-spacer" aria-hidden="true" style={{ height: (clips.length - last) * ROW_HEIGHT }}>
              <td colSpan={columns} />
            </tr>
          )}
        </tbody>
      </table>
      {props.children}
    </div>
  );
}
