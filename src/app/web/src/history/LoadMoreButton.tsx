// The "Load more" button under a clip list, while more rows may exist or more are loading.
import { LIST_LIMIT_STEP } from '../frame/clipList';
import { useClipList, useTexts } from '../frame/pageContexts';

export function LoadMoreButton() {
  const { texts } = useTexts();
  const { moreToLoad, loadingMore, loadMore } = useClipList();
  if (!moreToLoad && !loadingMore) return null;
  return (
    <button type="button" className="load-more" disabled={loadingMore} onClick={loadMore}>
      {loadingMore ? texts.loadingMore : texts.loadMore(LIST_LIMIT_STEP)}
    </button>
  );
}
