// What stands under the clip table: the text of an empty list and the "Load more" button.
import { useClipList, useListQuery } from '../frame/pageContexts';
import type { ClipListItem } from '../model/records';
import { LoadMoreButton } from './LoadMoreButton';

export function ListUnderTable() {
  const { searchText } = useListQuery().query;
  const { clips, shownClips } = useClipList();
  const emptyText = emptyListText(clips, shownClips, searchText);
  return (
    <>
      {emptyText && <p className="empty-text">{emptyText}</p>}
      <LoadMoreButton />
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
