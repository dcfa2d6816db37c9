// The footer's left text for each view and its database path with the copy button.
import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { initialSettings } from '../../../src/app/web/src/frame/settingsCopy';
import { Footer } from '../../../src/app/web/src/history/Footer';
import type { BackendStatus, ClipListItem } from '../../../src/app/web/src/model/records';
import { TestPage, type TestPageState } from './testPage';

const row = (id: number) => ({ id }) as ClipListItem;
const status = { databasePath: '/data/tavrinel.db', totalClips: 3 } as BackendStatus;

function pageWith(change: TestPageState): TestPageState {
  return {
    language: 'en',
    view: 'history',
    shownClips: [row(4), row(5), row(6)],
    selectedId: 5,
    savedSettings: initialSettings(),
    version: '0.1.21',
    backendStatus: status,
    ...change,
  };
}

describe('Footer', () => {
  it.each([
    ['history with a shown selection', {}, 'Selected 2 of 3'],
    ['history without a shown selection', { selectedId: 99 }, 'No clip selected'],
    ['settings', { view: 'settings' as const }, 'Background mode is enabled'],
    [
      'settings, background off',
      { view: 'settings' as const, savedSettings: { ...initialSettings(), backgroundModeEnabled: false } },
      'Background mode is disabled',
    ],
    ['language', { view: 'language' as const, language: 'pt' as const }, 'Português (Brasil) (pt)'],
    ['about while loading', { view: 'about' as const, version: 'Loading...' }, 'Loading app details'],
    ['about', { view: 'about' as const }, 'Tavrinel v0.1.21'],
    ['about without a version', { view: 'about' as const, version: 'Unavailable' }, 'Tavrinel vUnavailable'],
  ])('%s', (_name, change, expected) => {
    const { container } = render(
      <TestPage state={pageWith(change)}>
        <Footer onCopyPath={() => undefined} />
      </TestPage>,
    );
    expect(container.querySelector('.footer-left')?.textContent).toBe(expected);
  });

  it('copies the database path, and waits for a status before offering it', () => {
    const onCopy = vi.fn();
    const { rerender } = render(
      <TestPage state={pageWith({ backendStatus: null })}>
        <Footer onCopyPath={onCopy} />
      </TestPage>,
    );
    expect(screen.getByText('Resolving local database path...')).toBeTruthy();
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Copy database path' }).disabled).toBe(true);
    rerender(
      <TestPage state={pageWith({})}>
        <Footer onCopyPath={onCopy} />
      </TestPage>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Copy database path' }));
    expect(onCopy).toHaveBeenCalledWith('/data/tavrinel.db');
    expect(screen.getByTitle('/data/tavrinel.db').textContent).toBe('/data/tavrinel.db');
  });
});
