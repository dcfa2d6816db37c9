// The language in force: the stored code at start, the settings' language, and the user's pick,
// which is stored and saved with the settings form copy while a failed save changes nothing more.
import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useLanguageChoice, useLanguageState } from '../../../src/app/web/src/frame/useLanguageState';
import { initialSettings } from '../../../src/app/web/src/frame/settingsCopy';
import type { DesktopSettingsView } from '../../../src/app/web/src/model/records';

type Invoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;

function installBridge(invoke: Invoke) {
  window.__tavrinelBridge = { windowLabel: 'main', invoke, listen: () => Promise.resolve(1) } as never;
}

afterEach(() => {
  delete (window as { __tavrinelBridge?: unknown }).__tavrinelBridge;
  localStorage.clear();
});

describe('useLanguageState', () => {
  it.each([
    ['pt', 'pt'],
    ['de', 'de'],
    ['pt-BR', 'en'],
    ['DE', 'en'],
    [' ru', 'en'],
    [null, 'en'],
  ])('starts from the stored %s as %s', (stored, expected) => {
    if (stored !== null) localStorage.setItem('tavrinel.language', stored);
    const { result } = renderHook(() => useLanguageState());
    expect(result.current.language).toBe(expected);
  });

  it('takes the language of the settings without storing it, and ignores an unknown code', () => {
    localStorage.setItem('tavrinel.language', 'de');
    const { result } = renderHook(() => useLanguageState());
    act(() => result.current.adoptSettingsLanguage({ ...initialSettings(), language: 'ru' }));
    expect(result.current.language).toBe('ru');
    act(() => result.current.adoptSettingsLanguage({ ...initialSettings(), language: 'xx' }));
    expect(result.current.language).toBe('ru');
    expect(localStorage.getItem('tavrinel.language')).toBe('de');
  });
});

describe('useLanguageChoice', () => {
  function renderChoice(form: DesktopSettingsView) {
    const setLanguage = vi.fn();
    const setForm = vi.fn();
    const takeReply = vi.fn();
    const settings = { saved: form, form, loaded: true, defaults: form, biometric: null, setForm, takeReply };
    const { result } = renderHook(() => useLanguageChoice(settings, setLanguage));
    return { choose: result.current, setLanguage, setForm, takeReply };
  }

  it('applies, stores and saves the pick with the pending edits of the form copy', async () => {
    const reply = { ...initialSettings(), language: 'fr', shortcut: 'Ctrl+Alt+V' };
    const invoke = vi.fn<Invoke>(() => Promise.resolve(reply));
    installBridge(invoke);
    const form = { ...initialSettings(), shortcut: ' Ctrl+Alt+V ', clipExpiryDays: 14 };
    const { choose, setLanguage, setForm, takeReply } = renderChoice(form);
    act(() => choose('fr'));
    expect(setLanguage).toHaveBeenCalledWith('fr');
    expect(localStorage.getItem('tavrinel.language')).toBe('fr');
    expect(setForm).toHaveBeenCalledWith({ ...form, language: 'fr' });
    expect(invoke).toHaveBeenCalledTimes(1);
    const [command, args] = invoke.mock.calls[0];
    expect(command).toBe('update_desktop_settings');
    expect(args).toMatchObject({ language: 'fr', shortcut: 'Ctrl+Alt+V', clipExpiryDays: 14, masterPassword: null });
    await vi.waitFor(() => expect(takeReply).toHaveBeenCalledWith(reply));
  });

  it('keeps the pick and shows nothing when the save fails', async () => {
    const invoke = vi.fn<Invoke>(() => Promise.reject(new Error('Settings file is read-only')));
    installBridge(invoke);
    const { choose, setLanguage, takeReply } = renderChoice(initialSettings());
    act(() => choose('am'));
    await vi.waitFor(() => expect(invoke).toHaveBeenCalled());
    await Promise.resolve();
    expect(setLanguage).toHaveBeenCalledWith('am');
    expect(localStorage.getItem('tavrinel.language')).toBe('am');
    expect(takeReply).not.toHaveBeenCalled();
  });
});
