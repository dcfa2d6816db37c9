// Owns the two settings copies and the biometric availability: both asked for at start-up,
// the theme stored for the boot script, and a changed compact mode taken into both copies.
import { useCallback, useEffect, useEffectEvent, useMemo, useState } from 'react';
import { checkBiometricAvailability, getDesktopSettings } from '../host/commands';
import type { BiometricAvailabilityReply, DesktopSettingsView } from '../model/records';
import type { BannerActions, SettingsState } from './pageContexts';
import { initialSettings } from './settingsCopy';
import { storeTheme } from './storage';

const BIOMETRIC_CHECK_FAILED: BiometricAvailabilityReply = {
  available: false,
  reason: 'Could not check biometric availability.',
};

export interface SettingsOwner {
  settings: SettingsState;
  compactModeChanged: (enabled: boolean) => void;
}

export function useSettingsState(
  banners: BannerActions,
  onFirstReply: (settings: DesktopSettingsView) => void,
): SettingsOwner {
  const { showError, clearError } = banners;
  const [defaults] = useState<DesktopSettingsView>(initialSettings);
  const [saved, setSaved] = useState<DesktopSettingsView>(defaults);
  const [form, setForm] = useState<DesktopSettingsView>(defaults);
  const [loaded, setLoaded] = useState(false);
  const [biometric, setBiometric] = useState<BiometricAvailabilityReply | null>(null);

  const takeReply = useCallback((settings: DesktopSettingsView) => {
    setSaved(settings);
    setForm(settings);
  }, []);
  const compactModeChanged = useCallback((enabled: boolean) => {
    setSaved((settings) => ({ ...settings, compactModeEnabled: enabled }));
    setForm((settings) => ({ ...settings, compactModeEnabled: enabled }));
  }, []);

  const firstReply = useEffectEvent(onFirstReply);
  useEffect(() => {
    Promise.all([getDesktopSettings(), checkBiometricAvailability().catch(() => BIOMETRIC_CHECK_FAILED)])
      .then(([settings, availability]) => {
        storeTheme(settings.darkModeEnabled, settings.themePreset);
        takeReply(settings);
        firstReply(settings);
        setBiometric(availability);
        clearError();
      }, showError)
      .finally(() => setLoaded(true));
  }, [takeReply, showError, clearError]);

  const settings = useMemo(
    () => ({ saved, form, loaded, defaults, biometric, setForm, takeReply }),
    [saved, form, loaded, defaults, biometric, takeReply],
  );
  return { settings, compactModeChanged };
}
