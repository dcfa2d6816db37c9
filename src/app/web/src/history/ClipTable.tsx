// The clip table: one row per shown clip with its star and eye marks, type badge, preview,
// saved time and origin icon; rows report clicks, double clicks and right clicks.
import { memo, useEffect, useRef, useState, type MouseEvent } from 'react';
import type { ClipListItem } from '../model/records';
import { EyeIcon, EyeOffIcon } from './icons';
import { formatSavedTime } from './savedTime';

export interface RowHandlers {
  onSelect: (clip: ClipListItem) => void;
  onDoubleClick: (clip: ClipListItem) => void;
  onContextMenu: (clip: ClipListItem, x: number, y: number) => void;
  onStar: (clip: ClipListItem) => void;
  onEye: (clip: ClipListItem) => void;
}

interface ClipTableProps {
  clips: ClipListItem[];
  selectedId: number | null;
  selectionMode: boolean;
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

interface RowProps {
  clip: ClipListItem;
  selected: boolean;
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
    before.selected === after.selected &&
    before.showOrigin === after.showOrigin &&
    before.favoriteBusy === after.favoriteBusy &&
    before.lockBusy === after.lockBusy &&
    before.handlers === after.handlers &&
    CLIP_FIELDS.every((field) => before.clip[field] === after.clip[field])
  );
}

const FIRST_ROWS = 120;
const ROWS_PER_STEP = 240;

/** How many rows to draw: a long list is drawn in steps, one per frame, to keep frames short. */
function useProgressiveCount(total: number, mustInclude: number): number {
  const [count, setCount] = useState(FIRST_ROWS);
  useEffect(() => {
    if (count >= total) return undefined;
    const frame = window.requestAnimationFrame(() => setCount((current) => current + ROWS_PER_STEP));
    return () => window.cancelAnimationFrame(frame);
  }, [count, total]);
  return Math.min(total, Math.max(count, mustInclude));
}

const ClipRow = memo(function ClipRow({ clip, selected, showOrigin, favoriteBusy, lockBusy, handlers }: RowProps) {
  const classes = ['clip-row'];
  if (selected) classes.push('selected');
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
    >
      <td className="mark-cell">
        <span className="mark-buttons">
        <button
          type="button"
          className={clip.isFavorite ? 'mark-button star on' : 'mark-button star'}
          title={clip.isFavorite ? 'Unstar clip' : 'Star clip'}
          aria-label={clip.isFavorite ? 'Remove favorite' : 'Add favorite'}
          disabled={favoriteBusy}
          onPointerDown={stop}
          onDoubleClick={stop}
          onClick={(event) => {
            event.stopPropagation();
            handlers.onStar(clip);
          }}
        >
          {clip.isFavorite ? '★' : '☆'}
        </button>
        <button
          type="button"
          className={clip.isLocked ? 'mark-button eye on' : 'mark-button eye'}
          title={clip.isLocked ? 'Unlock sensitive clip' : 'Lock sensitive clip'}
          aria-label={clip.isLocked ? 'Unlock clip' : 'Lock clip'}
          disabled={lockBusy}
          onPointerDown={stop}
          onDoubleClick={stop}
          onClick={(event) => {
            event.stopPropagation();
            handlers.onEye(clip);
          }}
        >
          {clip.isLocked ? <EyeOffIcon /> : <EyeIcon />}
        </button>
        </span>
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

export function ClipTable(props: ClipTableProps) {
  const body = useRef<HTMLTableSectionElement>(null);
  const selectedIndex = props.clips.findIndex((clip) => clip.id === props.selectedId);
  const drawn = useProgressiveCount(props.clips.length, selectedIndex + 1);

  useEffect(() => {
    if (props.selectedId === null) return;
    const row = body.current?.querySelector(`[data-clip-row="${props.selectedId}"]`);
    row?.scrollIntoView?.({ block: 'nearest' });
  }, [props.selectedId]);

  return (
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
      <tbody ref={body}>
        {props.clips.slice(0, drawn).map((clip) => (
          <ClipRow
            key={clip.id}
            clip={clip}
            selected={clip.id === props.selectedId}
            showOrigin={props.showOrigin}
            favoriteBusy={props.favoriteBusyId === clip.id}
            lockBusy={props.lockBusyId === clip.id}
            handlers={props.handlers}
          />
        ))}
      </tbody>
    </table>
  );
}
