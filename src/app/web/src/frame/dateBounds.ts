// Turns the date filter's local calendar dates into the UTC bounds of the list query, and
// computes the local dates of the filter's presets.

export interface DateBounds {
  startDate: string | null;
  endDate: string | null;
}

function utcBound(localDateTime: string): string | null {
  const time = new Date(localDateTime);
  if (Number.isNaN(time.getTime())) return null;
  return time.toISOString().replace('T', ' ').slice(0, 19);
}

/** From 00:00:00 of the first local day to 23:59:59.999 of the last, as "YYYY-MM-DD HH:MM:SS" UTC. */
export function dateBounds(dateFrom: string, dateTo: string): DateBounds {
  return {
    startDate: dateFrom === '' ? null : utcBound(`${dateFrom}T00:00:00`),
    endDate: dateTo === '' ? null : utcBound(`${dateTo}T23:59:59.999`),
  };
}

function localDate(day: Date): string {
  const pad = (value: number) => String(value).padStart(2, '0');
  return `${day.getFullYear()}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}`;
}

function daysBefore(today: Date, days: number): string {
  const day = new Date(today.getFullYear(), today.getMonth(), today.getDate() - days);
  return localDate(day);
}

export type DatePreset = 'today' | 'yesterday' | 'last7' | 'last30';

export function datePresetRange(preset: DatePreset, now: Date = new Date()): { from: string; to: string } {
  switch (preset) {
    case 'today':
      return { from: localDate(now), to: localDate(now) };
    case 'yesterday':
      return { from: daysBefore(now, 1), to: daysBefore(now, 1) };
    case 'last7':
      return { from: daysBefore(now, 7), to: localDate(now) };
    case 'last30':
      return { from: daysBefore(now, 30), to: localDate(now) };
  }
}
