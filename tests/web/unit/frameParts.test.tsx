// Frame pieces in jsdom: banners with their 3,200 ms success timeout, the error text of a
// failed call, stored preferences and the initial settings copy.
import { act, render, renderHook, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { BannerRegion } from '../../../src/app/web/src/frame/BannerRegion';
import { initialSettings, settingsUpdateFrom } from '../../../src/app/web/src/frame/settingsCopy';
import { useBanners } from '../../../src/app/web/src/frame/useBanners';
import { errorText } from '../../../src/app/web/src/host/bridge';

afterEach(() => vi.useRealTimers());

describe('banners', () => {
  it('clears the success text 3,200 ms after it last changed and keeps the error', () => {
    vi.useFakeTimers();
    const { result } = renderHook(() => useBanners());
    act(() => result.current.showError('database is locked'));
    act(() => result.current.showSuccess('Clip starred.'));
    expect(result.current.errorText).toBe('');
    act(() => result.current.showError('disk I/O error'));
    act(() => {
      vi.advanceTimersByTime(3199);
    });
    expect(result.current.successText).toBe('Clip starred.');
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(result.current.successText).toBe('');
    expect(result.current.errorText).toBe('disk I/O error');
  });

  it('renders the error banner above the success banner, only while one has text', () => {
    const { container, rerender } = render(<BannerRegion errorText="" successText="" />);
    expect(container.querySelector('.toast-region')).toBeNull();
    rerender(<BannerRegion errorText="failed" successText="done" />);
    expect(screen.getByRole('alert').textContent).toBe('failed');
    expect(screen.getByRole('status').textContent).toBe('done');
    const region = container.querySelector('.toast-region')!;
    expect([...region.children].map((child) => child.className)).toEqual(['error-banner', 'success-banner']);
  });

  it.each([
    [new Error('boom'), 'boom'],
    ['That clip no longer exists.', 'That clip no longer exists.'],
    [{ code: 5 }, '{"code":5}'],
    [42, '42'],
  ])('shows a failure %j as %j', (failure, text) => {
    expect(errorText(failure)).toBe(text);
  });
});

describe('settings copies', () => {
  it.each([
    [{}, false, 'win-slate'],
    [{ 'tavrinel.themeMode': 'dark', 'tavrinel.themePreset': 'cedar' }, true, 'cedar'],
    [{ 'tavrinel.themeMode': 'Dark', 'tavrinel.themePreset': 'neon' }, false, 'win-slate'],
  ])('start from the defaults with stored theme %j', (stored, dark, preset) => {
    for (const [storageKey, value] of Object.entries(stored)) window.localStorage.setItem(storageKey, value);
    const settings = initialSettings();
    expect(settings.darkModeEnabled).toBe(dark);
    expect(settings.themePreset).toBe(preset);
    expect(settings.shortcut).toBe('Alt+Shift+V');
    expect(settings.clipStorageLimit).toBe(200);
  });

  it('sends the 17 update keys in order, the shortcut trimmed, without compact mode', () => {
    const update = settingsUpdateFrom({ ...initialSettings(), shortcut: '  Ctrl+Alt+V ' }, null);
    expect(Object.keys(update)).toEqual([
      'backgroundModeEnabled',
      'shortcut',
      'darkModeEnabled',
      'themePreset',
      'launchOnStartupEnabled',
      'sensitiveClipsEnabled',
      'autoLockSensitiveClips',
      'masterPassword',
      'windowsBiometricEnabled',
      'clipExpiryEnabled',
      'clipExpiryDays',
      'clipStorageLimit',
      'keepWindowOpenAfterPaste',
      'textInsertionMode',
      'appOriginTrackingEnabled',
      'language',
      'clipFilter',
    ]);
    expect(update.shortcut).toBe('Ctrl+Alt+V');
    expect(update.masterPassword).toBeNull();
  });
});
