// Shows a stored UTC creation time ("YYYY-MM-DD HH:MM:SS") in local time, e.g. "Mar 5, 3:07 PM";
// a text that is not a valid time is shown unchanged.

const SAVED_TIME_FORMAT = new Intl.DateTimeFormat(undefined, {
  month: 'short',
  day: 'numeric',
  hour: 'numeric',
  minute: '2-digit',
});

export function formatSavedTime(createdAt: string): string {
  const time = new Date(`${createdAt.replace(' ', 'T')}Z`);
  if (Number.isNaN(time.getTime())) return createdAt;
  return SAVED_TIME_FORMAT.format(time);
}
