// Date filter bounds and presets, in the fixed time zone of the unit tests (New York).
import { describe, expect, it } from 'vitest';
import { dateBounds, datePresetRange } from '../../../src/app/web/src/frame/dateBounds';

describe('dateBounds', () => {
  it('turns one local day into UTC bounds 23:59:59 apart', () => {
    expect(dateBounds('2026-03-05', '2026-03-05')).toEqual({
      startDate: '2026-03-05 05:00:00',
      endDate: '2026-03-06 04:59:59',
    });
  });

  it('follows daylight saving time', () => {
    expect(dateBounds('2026-07-01', '')).toEqual({ startDate: '2026-07-01 04:00:00', endDate: null });
  });

  it('gives no bound for an empty or unreadable date', () => {
    expect(dateBounds('', '')).toEqual({ startDate: null, endDate: null });
    expect(dateBounds('2026-13-40', 'soon')).toEqual({ startDate: null, endDate: null });
  });
});

describe('datePresetRange', () => {
  const now = new Date(2026, 2, 5, 0, 30);
  it.each([
    ['today', '2026-03-05', '2026-03-05'],
    ['yesterday', '2026-03-04', '2026-03-04'],
    ['last7', '2026-02-26', '2026-03-05'],
    ['last30', '2026-02-03', '2026-03-05'],
  ] as const)('%s', (preset, from, to) => {
    expect(datePresetRange(preset, now)).toEqual({ from, to });
  });

  it('counts today in: last 7 days cover eight calendar days, last 30 days thirty-one', () => {
    const days = (preset: 'last7' | 'last30') => {
      const { from, to } = datePresetRange(preset, now);
      return Math.round((Date.parse(to) - Date.parse(from)) / 86_400_000) + 1;
    };
    expect(days('last7')).toBe(8);
    expect(days('last30')).toBe(31);
  });
});
