// The maker's addresses that the page opens with the system's link opener.
export const PHONE_APP_URL = 'https://marrowdyne.com/tavrinel/android';
export const DONATION_URL = 'https://marrowdyne.com/donate';

export interface AboutLink {
  label: string;
  detail: string;
  url: string;
}

export const CONTACT_LINKS: readonly AboutLink[] = [
  { label: 'Email', detail: 'support@marrowdyne.com', url: 'mailto:support@marrowdyne.com' },
  { label: 'Website', detail: 'marrowdyne.com', url: 'https://marrowdyne.com' },
];

export const OTHER_APPS: readonly AboutLink[] = [
  { label: 'Marrowdyne Notes', detail: 'Quick notes that stay on top.', url: 'https://marrowdyne.com/apps/notes' },
  { label: 'Marrowdyne Shots', detail: 'Screenshots with markup.', url: 'https://marrowdyne.com/apps/shots' },
];
