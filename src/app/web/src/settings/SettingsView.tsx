// The Settings view (view id "settings"): the column of cards, and the save bar shown while the
// form copy differs from the saved copy or a password is typed.
import { useSettings, useTexts } from '../frame/pageContexts';
import { useWindowActions } from '../history/useWindowActions';
import type { TextInsertionMode } from '../model/records';
import { SyncCard } from '../sync/SyncCard';
import { BackupCard, CleanupCard } from './BackupCard';
import { SensitiveCard } from './SensitiveCard';
import { RETENTION_CHOICES, STORAGE_LIMIT_CHOICES, choicesWith, hasUnsavedChanges, type Choice } from './settingsRules';
import { ThemeGalleryCard } from './ThemeGalleryCard';
import { SettingsCard, ToggleRow } from './ToggleRow';
import { useSettingsActions } from './useSettingsActions';

const DEFAULT_SHORTCUT = 'Alt+Shift+V';

function NumberSelect(props: {
  id: string;
  label: string;
  value: number;
  choices: Choice[];
  disabled?: boolean;
  onChange: (value: number) => void;
}) {
  return (
    <label className="settings-field">
      <span>{props.label}</span>
      <select
        id={props.id}
        value={props.value}
        disabled={props.disabled}
        onChange={(event) => props.onChange(Number(event.target.value))}
      >
        {props.choices.map((choice) => (
          <option key={choice.value} value={choice.value}>
            {choice.label}
          </option>
        ))}
      </select>
    </label>
  );
}

export function SettingsView() {
  const { texts } = useTexts();
  const { form, saved, loaded, setForm } = useSettings();
  const actions = useSettingsActions();
  const windowActions = useWindowActions();
  const { busy, passwords } = actions;
  const devServer = window.location.hostname === 'localhost';
  const showSaveBar = hasUnsavedChanges(form, saved, passwords);
  const saveAtOnce = (key: Parameters<typeof actions.saveAtOnce>[0]) => (value: boolean) =>
    void actions.saveAtOnce(key, value);

  const compactLabel = windowActions.switchingMode
    ? texts.switchingMode
    : saved.compactModeEnabled
      ? texts.switchToStandardMode
      : texts.switchToCompactMode;

  return (
    <section className="settings-view" aria-label={texts.tabSettings}>
      <div className="settings-column">
        <SettingsCard title={texts.settingsBackground}>
          <ToggleRow
            title={texts.keepRunning}
            description={texts.keepRunningDesc}
            checked={form.backgroundModeEnabled}
            onChange={saveAtOnce('backgroundModeEnabled')}
          />
        </SettingsCard>
        <SettingsCard title={texts.settingsStartup}>
          <ToggleRow
            title={texts.launchOnStartup}
            description={texts.launchOnStartupDesc}
            checked={form.launchOnStartupEnabled}
            disabled={devServer}
            onChange={saveAtOnce('launchOnStartupEnabled')}
          >
            {devServer && <p className="settings-note">{texts.startupDevNote}</p>}
          </ToggleRow>
        </SettingsCard>
        <SyncCard />
        <SettingsCard title={texts.settingsAppearance}>
          <ToggleRow
            title={texts.useDarkMode}
            description={texts.darkModeDesc}
            checked={form.darkModeEnabled}
            onChange={saveAtOnce('darkModeEnabled')}
          />
          <p className="settings-hint">{texts.themeHint}</p>
        </SettingsCard>
        <SettingsCard title={texts.settingsCompact}>
          <div className="toggle-title">Enable compact clipboard popup</div>
          <p className="toggle-desc">{texts.compactDesc}</p>
          <div className="settings-buttons">
            <button
              type="button"
              className="toolbar-button"
              disabled={windowActions.switchingMode}
              onClick={() => void windowActions.switchWindowMode()}
            >
              {compactLabel}
            </button>
          </div>
          <p className="settings-hint">{texts.compactHint}</p>
        </SettingsCard>
        <SettingsCard title={texts.settingsPasteBehavior}>
          <ToggleRow
            title={texts.keepOpenAfterPaste}
            description={texts.keepOpenAfterPasteDesc}
            checked={form.keepWindowOpenAfterPaste}
            onChange={saveAtOnce('keepWindowOpenAfterPaste')}
          />
          <label className="settings-field">
            <span>{texts.settingsTextInsertionMethod}</span>
            <select
              id="text-insertion-mode"
              value={form.textInsertionMode}
              onChange={(event) => void actions.chooseInsertionMode(event.target.value as TextInsertionMode)}
            >
              <option value="clipboardPaste">{texts.textInsertionClipboardPaste}</option>
              <option value="directTyping">{texts.textInsertionDirectTyping}</option>
            </select>
          </label>
          <p className="settings-hint">{texts.textInsertionHint}</p>
        </SettingsCard>
        <SettingsCard title={texts.settingsAppOriginTracking}>
          <ToggleRow
            title={texts.trackAppOrigin}
            description={texts.trackAppOriginDesc}
            checked={form.appOriginTrackingEnabled}
            onChange={saveAtOnce('appOriginTrackingEnabled')}
          />
        </SettingsCard>
        <ThemeGalleryCard />
        <SensitiveCard
          passwords={passwords}
          setPasswords={actions.setPasswords}
          saveAtOnce={(key, value) => void actions.saveAtOnce(key, value)}
        />
        <SettingsCard title={texts.settingsShortcut}>
          <label className="settings-field">
            <span>{texts.quickShortcutLabel}</span>
            <input
              id="shortcut-input"
              type="text"
              value={form.shortcut}
              placeholder={DEFAULT_SHORTCUT}
              autoCapitalize="off"
              autoCorrect="off"
              spellCheck={false}
              onChange={(event) => setForm({ ...form, shortcut: event.target.value })}
            />
          </label>
          <p className="settings-hint">{texts.shortcutHint}</p>
          <p className="settings-hint">
            {texts.currentShortcut} <strong>{saved.shortcut || DEFAULT_SHORTCUT}</strong>
          </p>
        </SettingsCard>
        <SettingsCard title={texts.settingsTrayBehavior}>
          <p className="settings-hint">{texts.trayHint1}</p>
          <p className="settings-hint">{texts.trayHint2}</p>
        </SettingsCard>
        <SettingsCard title={texts.settingsClipExpiry}>
          <ToggleRow
            title={texts.autoDelete}
            description={texts.autoDeleteDesc}
            checked={form.clipExpiryEnabled}
            onChange={saveAtOnce('clipExpiryEnabled')}
          />
          <NumberSelect
            id="clip-expiry-days"
            label={texts.retentionWindow}
            value={form.clipExpiryDays}
            choices={choicesWith(RETENTION_CHOICES, form.clipExpiryDays, (days) => `${days} days`)}
            disabled={!form.clipExpiryEnabled}
            onChange={(days) => setForm({ ...form, clipExpiryDays: days })}
          />
          <p className="settings-hint">{texts.expiryHint}</p>
        </SettingsCard>
        <SettingsCard title={texts.settingsStorageLimit}>
          <NumberSelect
            id="clip-storage-limit"
            label={texts.maxClipsLabel}
            value={form.clipStorageLimit}
            choices={choicesWith(STORAGE_LIMIT_CHOICES, form.clipStorageLimit, (count) => `${count} clips`)}
            onChange={(limit) => setForm({ ...form, clipStorageLimit: limit })}
          />
          <p className="settings-hint">{texts.storageLimitHint}</p>
        </SettingsCard>
        <BackupCard
          busy={busy}
          onExport={() => void actions.exportAll()}
          onImport={() => void actions.importBackup()}
        />
        <CleanupCard clearing={busy.clearing} onClear={() => void actions.clearHistory()} />
      </div>
      {showSaveBar && (
        <div className="settings-actions" data-testid="settings-actions">
          <button type="button" className="toolbar-button" disabled={busy.saving} onClick={actions.revert}>
            {texts.revertChanges}
          </button>
          <button type="button" className="toolbar-button" disabled={busy.saving} onClick={actions.resetDefault}>
            {texts.resetDefault}
          </button>
          <button
            type="button"
            className="primary-button"
            disabled={!loaded || busy.saving}
            onClick={() => void actions.save()}
          >
            {busy.saving ? texts.saving : texts.saveSettings}
          </button>
        </div>
      )}
    </section>
  );
}
