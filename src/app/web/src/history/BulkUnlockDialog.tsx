// The unlock dialog of selection mode: one master password for every chosen locked clip, or
// Windows Hello when the settings enable it (started at once when the dialog opens).
import { useEffect, useRef, useState } from 'react';
import { useBannerActions, useTexts } from '../frame/pageContexts';
import { Modal } from './Modal';
import type { BulkActions } from './useBulkActions';
import { useChosenRows, type SelectionMode } from './useSelectionMode';

interface BulkUnlockDialogProps {
  selection: SelectionMode;
  biometricEnabled: boolean;
  bulk: BulkActions;
  onClose: () => void;
}

export function BulkUnlockDialog({ selection, biometricEnabled, bulk, onClose }: BulkUnlockDialogProps) {
  const { texts } = useTexts();
  const lockedIds = useChosenRows(selection).locked.map((clip) => clip.id);
  const { showError } = useBannerActions();
  const [password, setPassword] = useState('');
  const started = useRef(false);
  const busy = bulk.running;

  const unlockWithBiometric = async () => {
    if (await bulk.unlockWithBiometric(lockedIds)) onClose();
  };

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    if (biometricEnabled) void unlockWithBiometric();
    // Only the opening of the dialog starts this.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const submit = async () => {
    if (password.trim() === '') {
      showError('Enter the master password to unlock the selected clips.');
      return;
    }
    if (await bulk.unlockWithPassword(lockedIds, password)) onClose();
  };

  return (
    <Modal label={texts.unlockSelectedClips} className="unlock-dialog" onDismiss={onClose} holdBackdrop={busy}>
      <h3 className="modal-title">{texts.unlockSelectedClips}</h3>
      <p className="modal-text">{texts.unlockSelectedPrompt(lockedIds.length)}</p>
      <input
        type="password"
        className="unlock-password"
        placeholder={texts.unlockMasterPassword}
        value={password}
        disabled={busy}
        autoFocus
        onChange={(event) => setPassword(event.target.value)}
        onKeyDown={(event) => {
          if (event.key !== 'Enter') return;
          event.preventDefault();
          if (!busy) void submit();
        }}
      />
      <div className="modal-actions">
        <button type="button" className="toolbar-button" disabled={busy} onClick={onClose}>
          {texts.cancel}
        </button>
        {biometricEnabled && (
          <button type="button" className="toolbar-button" disabled={busy} onClick={() => void unlockWithBiometric()}>
            {texts.windowsHello}
          </button>
        )}
        <button type="button" className="primary-button" disabled={busy} onClick={() => void submit()}>
          {busy ? texts.unlockingClips : texts.unlockClipsBtn}
        </button>
      </div>
    </Modal>
  );
}
