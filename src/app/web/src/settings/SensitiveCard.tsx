// The Sensitive Clips card: protection and auto-lock switches, the new master password with its
// confirmation (and, while a password is stored, the current one that a replacement needs), and
// biometric unlock.
import { useSettings, useTexts } from '../frame/pageContexts';
import { SettingsCard, ToggleRow } from './ToggleRow';
import type { PasswordState, ToggleKey } from './useSettingsActions';

interface SensitiveCardProps {
  passwords: PasswordState;
  setPasswords: (passwords: PasswordState) => void;
  saveAtOnce: (key: ToggleKey, value: boolean) => void;
}

const HELLO_SETUP_HINT = 'Set up a fingerprint, face, or PIN in Windows Settings to enable biometric unlock.';

export function SensitiveCard({ passwords, setPasswords, saveAtOnce }: SensitiveCardProps) {
  const { texts } = useTexts();
  const { form, saved, biometric } = useSettings();
  const stored = saved.hasMasterPassword;
  const typedPassword = passwords.password.trim() !== '';
  return (
    <SettingsCard title={texts.settingsSensitiveClips}>
      <ToggleRow
        title={texts.enableSensitiveClips}
        description={texts.enableSensitiveClipsDesc}
        checked={form.sensitiveClipsEnabled}
        onChange={(value) => saveAtOnce('sensitiveClipsEnabled', value)}
      />
      <ToggleRow
        title={texts.autoLockClips}
        description={texts.autoLockClipsDesc}
        checked={form.autoLockSensitiveClips}
        disabled={!form.sensitiveClipsEnabled}
        onChange={(value) => saveAtOnce('autoLockSensitiveClips', value)}
      />
      <div className="settings-fields">
        <label className="settings-field">
          <span>{stored ? texts.replaceMasterPassword : texts.setMasterPassword}</span>
          <input
            id="master-password-input"
            type="password"
            autoComplete="new-password"
            placeholder={stored ? texts.keepCurrentPassword : texts.enterMasterPassword}
            value={passwords.password}
            onChange={(event) => setPasswords({ ...passwords, password: event.target.value })}
          />
        </label>
        <label className="settings-field">
          <span>{texts.confirmMasterPassword}</span>
          <input
            id="confirm-master-password-input"
            type="password"
            autoComplete="new-password"
            placeholder={texts.retypeMasterPassword}
            value={passwords.confirmation}
            onChange={(event) => setPasswords({ ...passwords, confirmation: event.target.value })}
          />
        </label>
        {/* There from the start while a password is stored: typing a new one moves no field. */}
        {stored && (
          <label className="settings-field">
            <span>{texts.currentMasterPassword}</span>
            <input
              id="current-master-password-input"
              type="password"
              autoComplete="current-password"
              placeholder={texts.enterCurrentMasterPassword}
              value={passwords.current}
              onChange={(event) => setPasswords({ ...passwords, current: event.target.value })}
            />
          </label>
        )}
      </div>
      <p className="settings-hint">{texts.masterPasswordHint1(stored)}</p>
      <p className="settings-hint">{texts.masterPasswordHint2}</p>
      {biometric?.available ? (
        <ToggleRow
          title={texts.unlockWithHello}
          description={texts.unlockWithHelloDesc}
          checked={form.windowsBiometricEnabled}
          disabled={!form.hasMasterPassword && !typedPassword}
          onChange={(value) => saveAtOnce('windowsBiometricEnabled', value)}
        />
      ) : (
        <p className="settings-note">{`${texts.helloUnavailable} ${biometric?.reason || HELLO_SETUP_HINT}`}</p>
      )}
    </SettingsCard>
  );
}
