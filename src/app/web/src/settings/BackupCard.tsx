// The History Backup card with its progress block, and the History Cleanup danger card.
import { useArchiveProgressState, useTexts } from '../frame/pageContexts';
import { progressPercent } from './settingsRules';
import { SettingsCard } from './ToggleRow';
import type { SettingsBusy } from './useSettingsActions';

interface BackupCardProps {
  busy: SettingsBusy;
  onExport: () => void;
  onImport: () => void;
}

export function BackupCard({ busy, onExport, onImport }: BackupCardProps) {
  const { texts } = useTexts();
  const { progress } = useArchiveProgressState();
  const running = busy.exporting || busy.importing;
  const percent = progress ? progressPercent(progress) : 0;
  const exportOperation = progress?.operation === 'export';
  return (
    <SettingsCard title={texts.settingsHistoryBackup}>
      <p className="settings-hint">{texts.historyBackupHint}</p>
      <p className="settings-hint">{texts.historyImportHint}</p>
      <div className="settings-buttons">
        <button type="button" className="toolbar-button" disabled={running} onClick={onExport}>
          {busy.exporting ? texts.exporting : texts.exportAll}
        </button>
        <button type="button" className="toolbar-button" disabled={running} onClick={onImport}>
          {busy.importing ? texts.importing : texts.importBackup}
        </button>
      </div>
      {progress && (
        <div className="history-archive-progress" data-testid="history-archive-progress">
          <div className="progress-line">
            <span>{exportOperation ? texts.exporting : texts.importing}</span>
            <span className="progress-percent">{`${percent}%`}</span>
          </div>
          <progress
            className="progress-bar"
            max={100}
            value={percent}
            aria-label={exportOperation ? 'Export history progress' : 'Import history progress'}
          />
          <div className="progress-message">{progress.message}</div>
        </div>
      )}
    </SettingsCard>
  );
}

export function CleanupCard({ clearing, onClear }: { clearing: boolean; onClear: () => void }) {
  const { texts } = useTexts();
  return (
    <SettingsCard title={texts.settingsHistoryCleanup} className="danger-card">
      <p className="settings-hint">{texts.historyCleanupHint}</p>
      <div className="settings-buttons">
        <button type="button" className="danger-button" disabled={clearing} onClick={onClear}>
          {clearing ? texts.clearing : texts.clearHistory}
        </button>
      </div>
    </SettingsCard>
  );
}
