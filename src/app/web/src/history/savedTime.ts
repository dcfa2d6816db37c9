// Shows a stored UTC creation time ("YYYY-MM-DD HH:MM:SS") in local time, e.g. "Mar 5, 3:07 PM";
// a text that is not a valid time is shown unchanged.

export function formatSavedTime(createdAt: string): string {
  const time = new Date(`${createdAt.replace(' ', 'T')}Z`);
  if (Number.isNaN(time.getTime())) return createdAt;
  return time.toLocaleString(undefined, { month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit' });
}
