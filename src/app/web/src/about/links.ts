// The maker's addresses that the page opens with the system's link opener, and the About
// view's entries for them: each names its texts in the language in force.
import type { TextTable } from '../i18n/textKeys';

export const PHONE_APP_URL = 'https://marrowdyne.com/tavrinel/android';
export const DONATION_URL = 'https://marrowdyne.com/donate';

export interface AboutLink {
  label: (texts: TextTable) => string;
  detail: (texts: TextTable) => string;
  url: string;
}

export const CONTACT_LINKS: readonly AboutLink[] = [
  { label: (t) => t.aboutEmail, detail: () => 'support@marrowdyne.com', url: 'mailto:support@marrowdyne.com' },
  { label: (t) => t.aboutWebsite, detail: () => 'marrowdyne.com', url: 'https://marrowdyne.com' },
];

export const OTHER_APPS: readonly AboutLink[] = [
  { label: () => 'Marrowdyne Notes', detail: (t) => t.aboutNotesDesc, url: 'https://marrowdyne.com/apps/notes' },
  { label: () => 'Marrowdyne Shots', detail: (t) => t.aboutShotsDesc, url: 'https://marrowdyne.com/apps/shots' },
];
