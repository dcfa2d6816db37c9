// The language in force: the stored choice at page start, the settings' language when the
// settings arrive (applied, not stored), and the user's choice, which is stored and saved.
import { useCallback, useEffect, useRef, useState } from 'react';
import { updateDesktopSettings } from '../host/commands';
import { isLanguageCode, type LanguageCode } from '../i18n/languages';
import type { DesktopSettingsView } from '../model/records';
import type { SettingsState } from './pageContexts';
import { settingsUpdateFrom } from './settingsCopy';
import { StorageKey, readStored, writeStored } from './storage';

/** The stored code when it is one of the twelve, else English. */
export function storedLanguage(): LanguageCode {
  const stored = readStored(StorageKey.language);
  return isLanguageCode(stored) ? stored : 'en';
}

export interface LanguageOwner {
  language: LanguageCode;
  /** Takes the language of a settings reply when it is one of the twelve codes. */
  adoptSettingsLanguage: (settings: DesktopSettingsView) => void;
}

export function useLanguageState(): LanguageOwner & { setLanguage: (code: LanguageCode) => void } {
  const [language, setLanguage] = useState<LanguageCode>(storedLanguage);
  const adoptSettingsLanguage = useCallback((settings: DesktopSettingsView) => {
    if (isLanguageCode(settings.language)) setLanguage(settings.language);
  }, []);
  return { language, adoptSettingsLanguage, setLanguage };
}

/** The user's pick: switches every text at once, stores the code and saves it with the form copy. */
export function useLanguageChoice(
  settings: SettingsState,
  setLanguage: (code: LanguageCode) => void,
): (code: LanguageCode) => void {
  const { form, setForm, takeReply } = settings;
  const formRef = useRef(form);
  useEffect(() => {
    formRef.current = form;
  }, [form]);
  return useCallback(
    (code: LanguageCode) => {
      setLanguage(code);
      writeStored(StorageKey.language, code);
      const changed = { ...formRef.current, language: code };
      formRef.current = changed;
      setForm(changed);
      updateDesktopSettings(settingsUpdateFrom(changed, null)).then(takeReply, () => undefined);
    },
    [setLanguage, setForm, takeReply],
  );
}
