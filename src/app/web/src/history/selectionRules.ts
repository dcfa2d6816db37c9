// Rules of selection mode that need no page: the chosen rows in list order, the bulk bar's
// labels and what each bulk action sends.
import type { TextTable } from '../i18n/textKeys';
import type { ClipListItem } from '../model/records';

export interface ChosenRows {
  rows: ClipListItem[];
  locked: ClipListItem[];
  unlocked: ClipListItem[];
  allFavorites: boolean;
}

export function chosenRowsOf(shown: readonly ClipListItem[], chosen: ReadonlySet<number>): ChosenRows {
  const rows = chosen.size === 0 ? [] : shown.filter((clip) => chosen.has(clip.id));
  const locked = rows.filter((clip) => clip.isLocked);
  const unlocked = rows.filter((clip) => !clip.isLocked);
  return { rows, locked, unlocked, allFavorites: rows.length > 0 && rows.every((clip) => clip.isFavorite) };
}

/** The chosen set without the ids that left the shown list; the same set when none did. */
export function keepShown(chosen: ReadonlySet<number>, shown: readonly ClipListItem[]): ReadonlySet<number> {
  if (chosen.size === 0) return chosen;
  const ids = new Set(shown.map((clip) => clip.id));
  const kept = [...chosen].filter((id) => ids.has(id));
  return kept.length === chosen.size ? chosen : new Set(kept);
}

export function toggleChosen(chosen: ReadonlySet<number>, id: number): ReadonlySet<number> {
  const next = new Set(chosen);
  if (!next.delete(id)) next.add(id);
  return next;
}

/** The ids that Merge & Paste sends: every chosen row but images, locked ones included. */
export const mergeIds = (chosen: ChosenRows) =>
  chosen.rows.filter((clip) => clip.contentType !== 'image').map((clip) => clip.id);

export interface BulkBarLabels {
  count: string;
  favorite: string;
  lock: string | null;
  unlock: string | null;
}

export function bulkBarLabels(chosen: ChosenRows, texts: TextTable): BulkBarLabels {
  const someLocked = chosen.locked.length > 0;
  const someUnlocked = chosen.unlocked.length > 0;
  return {
    count: chosen.rows.length > 0 ? `${chosen.rows.length} selected` : 'Select clips',
    favorite: chosen.allFavorites ? texts.unfavorite : texts.favorite,
    lock: someUnlocked ? (someLocked ? texts.lockUnlocked : texts.lockLabel) : null,
    unlock: someLocked ? (someUnlocked ? texts.unlockLocked : texts.unlockLabel) : null,
  };
}
