// The parts that the History table's rows and the compact popup's rows share: the type badge,
// the origin icon, the mark button, the row's classes, its right click and its redraw rule.
import type { MouseEvent, ReactNode } from 'react';
import type { ClipListItem } from '../model/records';
import { HeldButton } from './HeldButton';

export function typeBadge(contentType: string): string {
  if (contentType === 'image') return 'IMG';
  if (contentType === 'url') return 'URL';
  return 'TXT';
}

export function TypeBadge({ contentType }: { contentType: string }) {
  const badge = typeBadge(contentType);
  return <span className={`type-badge type-${badge.toLowerCase()}`}>{badge}</span>;
}

/** The icon of the application the clip was copied from; nothing when the row has none. */
export function OriginIcon({ clip }: { clip: ClipListItem }) {
  if (!clip.copiedFromAppIcon) return null;
  return (
    <img
      className="origin-icon"
      src={clip.copiedFromAppIcon}
      alt=""
      title={`Copied from: ${clip.copiedFromApp ?? ''}`}
    />
  );
}

/** The row's class list: its base class, then each mark that is set, in the given order. */
export function rowClassName(base: string, marks: ReadonlyArray<[string, boolean]>): string {
  return [base, ...marks.filter(([, on]) => on).map(([name]) => name)].join(' ');
}

const stop = (event: { stopPropagation: () => void }) => event.stopPropagation();

/** A click on a control inside a row that does not reach the row. */
export const ownClick = (action: () => void) => (event: MouseEvent) => {
  event.stopPropagation();
  action();
};

interface MarkButtonProps {
  /** The second class: star, eye or check. */
  mark: string;
  on: boolean;
  title: string;
  label: string;
  /** While the clip's own command runs. */
  held?: boolean;
  onPress: () => void;
  children: ReactNode;
}

/** A mark button of a table row: pressing or double-clicking it starts no long press and no paste. */
export function MarkButton({ mark, on, title, label, held = false, onPress, children }: MarkButtonProps) {
  return (
    <HeldButton
      className={on ? `mark-button ${mark} on` : `mark-button ${mark}`}
      title={title}
      aria-label={label}
      held={held}
      onPointerDown={stop}
      onDoubleClick={stop}
      onClick={ownClick(onPress)}
    >
      {children}
    </HeldButton>
  );
}

/** The row's right click: never the browser's menu; the handler gets the pointer position. */
export const rowContextMenu =
  (clip: ClipListItem, handler: (clip: ClipListItem, x: number, y: number) => void) => (event: MouseEvent) => {
    event.preventDefault();
    handler(clip, event.clientX, event.clientY);
  };

/**
 * The redraw rule of a memoised row: every refresh brings new row objects, so a row draws again
 * only when one of its other props or one of the clip's `clipFields` changed.
 */
export function sameRowProps<Props extends { clip: ClipListItem }>(clipFields: ReadonlyArray<keyof ClipListItem>) {
  return (before: Props, after: Props): boolean =>
    (Object.keys(before) as Array<keyof Props>).every((key) => key === 'clip' || before[key] === after[key]) &&
    clipFields.every((field) => before.clip[field] === after.clip[field]);
}
