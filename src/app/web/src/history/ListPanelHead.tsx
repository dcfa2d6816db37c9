// The list panel's header: the "Clipboard History" title, the type filter and the count of shown
// rows.
import { isClipFilter, type ClipFilter } from '../frame/clipList';
import { useBackendStatus, useClipList, useListQuery, useTexts } from '../frame/pageContexts';
import type { TextTable } from '../i18n/textKeys';

const filterOptions = (texts: TextTable) => [
  { value: 'all', label: texts.filterAll },
  { value: 'notFavorites', label: texts.filterNonFav },
  { value: 'favorites', label: texts.filterFav },
  { value: 'url', label: 'URL' },
  { value: 'text', label: 'TXT' },
  { value: 'image', label: 'IMG' },
];

export function ListPanelHead({ onFilter }: { onFilter: (filter: ClipFilter) => void }) {
  const { texts } = useTexts();
  const { query } = useListQuery();
  const { shownClips } = useClipList();
  const status = useBackendStatus();
  const showCount = query.searchText.trim() === '' && query.typeFilter === 'all' && status !== null;
  const countText = showCount
    ? texts.shownOf(shownClips.length, status?.totalClips ?? 0)
    : texts.shownCount(shownClips.length);
  return (
    <div className="panel-head">
      <h2>{texts.clipboardHistory}</h2>
      <div className="list-controls">
        <label className="filter-label" htmlFor="clip-type-filter">
          {texts.show}
        </label>
        <select
          id="clip-type-filter"
          className="clip-type-filter"
          value={query.typeFilter}
          onChange={(event) => {
            if (isClipFilter(event.target.value)) onFilter(event.target.value);
          }}
        >
          {filterOptions(texts).map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
        <span className="list-count">{countText}</span>
      </div>
    </div>
  );
}
