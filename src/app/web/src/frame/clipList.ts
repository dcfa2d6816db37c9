// Pure rules of the history list: the type filter, which clip stays selected, the list limit
// and whether more rows may exist.
import type { BackendStatus, ClipListItem } from '../model/records';

export const CLIP_FILTERS = ['all', 'notFavorites', 'favorites', 'url', 'text', 'image'] as const;
export type ClipFilter = (typeof CLIP_FILTERS)[number];

export const LIST_LIMIT_STEP = 200;

export function isClipFilter(value: unknown): value is ClipFilter {
  return (CLIP_FILTERS as readonly unknown[]).includes(value);
}

export function filterClips(clips: readonly ClipListItem[], filter: ClipFilter): ClipListItem[] {
  switch (filter) {
    case 'all':
      return [...clips];
    case 'notFavorites':
      return clips.filter((clip) => !clip.isFavorite);
    case 'favorites':
      return clips.filter((clip) => clip.isFavorite);
    default:
      return clips.filter((clip) => clip.contentType === filter);
  }
}

/** Keeps the selected id while it is in the list, else selects the first row, else none. */
export function keepSelection(selectedId: number | null, clips: readonly ClipListItem[]): number | null {
  if (selectedId !== null && clips.some((clip) => clip.id === selectedId)) return selectedId;
  return clips.length > 0 ? clips[0].id : null;
}

export interface MoreToLoadInput {
  searchText: string;
  dateFrom: string;
  dateTo: string;
  filter: ClipFilter;
  clipCount: number;
  limit: number;
  status: BackendStatus | null;
}

export function hasMoreToLoad(input: MoreToLoadInput): boolean {
  const narrowed = input.searchText !== '' || input.dateFrom !== '' || input.dateTo !== '' || input.filter !== 'all';
  if (narrowed || input.status === null) return input.clipCount === input.limit;
  return input.clipCount < input.status.totalClips;
}
