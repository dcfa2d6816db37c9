// The clip table: one row per shown clip with its star and eye marks, type badge, preview,
// saved time and origin icon. Rows have one fixed height and only those near the visible part
// of the scroller are drawn, so long lists stay fast.
import { memo, useEffectEvent, useLayoutEffect, type PointerEvent, type ReactNode, type RefObject } from 'react';
import { useStoreChange, useStorePart, type ValueStore } from '../frame/valueStore';
import type { ClipListItem } from '../model/records';
import { EyeIcon, EyeOffIcon } from './icons';
import { MarkButton, OriginIcon, TypeBadge, rowClassName, rowContextMenu, sameRowProps } from './rowCells';
import { formatSavedTime } from './savedTime';
import { useScrollViewport, type Viewport } from './useScrollViewport';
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

// The mark cell: the star and the eye, or the check button in selection mode.
interface RowMarksProps {
  clip: ClipListItem;
  chosen: boolean;
  selectionMode: boolean;
  favoriteBusy: boolean;
  lockBusy: boolean;
  handlers: RowHandlers;
}

function RowMarks({ clip, chosen, selectionMode, favoriteBusy, lockBusy, handlers }: RowMarksProps) {
  if (selectionMode) {
    const label = chosen ? 'Unselect clip' : 'Select clip';
    return (
      <MarkButton mark="check" on={chosen} title={label} label={label} onPress={() => handlers.onCheck(clip)}>
        {/* Always there and shown by the class: a toggle changes no layout. */}✓
      </MarkButton>
    );
  }
  return (
    <span className="mark-buttons">
      <MarkButton
        mark="star"
        on={clip.isFavorite}
        title={clip.isFavorite ? 'Unstar clip' : 'Star clip'}
        label={clip.isFavorite ? 'Remove favorite' : 'Add favorite'}
        held={favoriteBusy}
        onPress={() => handlers.onStar(clip)}
      >
        {clip.isFavorite ? '★' : '☆'}
      </MarkButton>
      <MarkButton
        mark="eye"
        on={clip.isLocked}
        title={clip.isLocked ? 'Unlock sensitive clip' : 'Lock sensitive clip'}
        label={clip.isLocked ? 'Unlock clip' : 'Lock clip'}
        held={lockBusy}
        onPress={() => handlers.onEye(clip)}
      >
        {clip.isLocked ? <EyeOffIcon /> : <EyeIcon />}
      </MarkButton>
    </span>
  );
}

const ClipRow = memo(function ClipRow(props: RowProps) {
  const { clip, showOrigin, handlers } = props;
  const selected = useStorePart(props.selectedStore, (id) => id === clip.id);
  const chosen = useStorePart(props.chosenStore, (ids) => ids.has(clip.id));
  return (
    <tr
      className={rowClassName('clip-row', [
        ['selected', selected],
        ['chosen', chosen],
        ['locked', clip.isLocked],
      ])}
      data-clip-row={clip.id}
      aria-selected={selected}
      onClick={() => handlers.onSelect(clip)}
      onDoubleClick={() => handlers.onDoubleClick(clip)}
      onContextMenu={rowContextMenu(clip, handlers.onContextMenu)}
      onPointerDown={(event) => handlers.onPressStart(clip, event)}
      onPointerUp={handlers.onPressEnd}
      onPointerLeave={handlers.onPressEnd}
      onPointerCancel={handlers.onPressEnd}
    >
      <td className="mark-cell">
        <RowMarks
          clip={clip}
          chosen={chosen}
          selectionMode={props.selectionMode}
          favoriteBusy={props.favoriteBusy}
          lockBusy={props.lockBusy}
          handlers={handlers}
        />
      </td>
      <td className="type-cell">
        <TypeBadge contentType={clip.contentType} />
      </td>
      <td className="preview-cell" title={clip.isLocked ? 'Sensitive clip is locked' : clip.textPreview}>
        {clip.textPreview}
      </td>
      <td className="saved-cell">{formatSavedTime(clip.createdAt)}</td>
      {showOrigin && (
        <td className="origin-cell">
          <OriginIcon clip={clip} />
        </td>
      )}
    </tr>
  );
}, sameRowProps<RowProps>(CLIP_FIELDS));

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
  const { viewport, setViewport, latestRef } = useScrollViewport(scroller);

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
