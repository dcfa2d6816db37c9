// The "Filter by Date" dropdown under the search box: From and To dates, four presets,
// "Clear All" and "Apply".
import type { RefObject } from 'react';
import { datePresetRange, type DatePreset } from '../frame/dateBounds';
import { useListQuery } from '../frame/pageContexts';

const PRESETS: Array<{ id: DatePreset; label: string }> = [
  { id: 'today', label: 'Today' },
  { id: 'yesterday', label: 'Yesterday' },
  { id: 'last7', label: 'Last 7 Days' },
  { id: 'last30', label: 'Last 30 Days' },
];

interface DateFilterProps {
  dropdownRef: RefObject<HTMLDivElement | null>;
  onClose: () => void;
}

export function DateFilterDropdown({ dropdownRef, onClose }: DateFilterProps) {
  const { query, dispatch } = useListQuery();
  const setDates = (from: string, to: string) => dispatch({ type: 'dates', from, to });
  return (
    <div className="date-filter-dropdown" ref={dropdownRef} role="dialog" aria-label="Filter by Date">
      <div className="date-filter-head">
        <strong>Filter by Date</strong>
        <button
          type="button"
          className="link-button"
          onClick={() => {
            setDates('', '');
            onClose();
          }}
        >
          Clear All
        </button>
      </div>
      <label className="date-field">
        <span>From</span>
        <input type="date" value={query.dateFrom} onChange={(event) => setDates(event.target.value, query.dateTo)} />
      </label>
      <label className="date-field">
        <span>To</span>
        <input type="date" value={query.dateTo} onChange={(event) => setDates(query.dateFrom, event.target.value)} />
      </label>
      <div className="date-presets">
        {PRESETS.map((preset) => (
          <button
            key={preset.id}
            type="button"
            className="chip-button"
            onClick={() => {
              const range = datePresetRange(preset.id);
              setDates(range.from, range.to);
            }}
          >
            {preset.label}
          </button>
        ))}
      </div>
      <button type="button" className="primary-button date-apply" onClick={onClose}>
        Apply
      </button>
    </div>
  );
}
