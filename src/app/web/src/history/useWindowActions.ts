// Actions of the full window's frame outside the History view: the Standard/Compact switch in
// the tab bar and the footer's copy of the database path.
import { useState } from 'react';
import { copyTextValue, setCompactMode } from '../host/commands';
import type { Frame } from '../frame/frame';

export function useWindowActions(frame: Frame) {
  const [switchingMode, setSwitchingMode] = useState(false);

  const switchWindowMode = async () => {
    setSwitchingMode(true);
    try {
      frame.takeSettingsReply(await setCompactMode(!frame.savedSettings.compactModeEnabled));
      frame.setView('history');
      frame.clearError();
    } catch (error) {
      frame.showError(error);
    } finally {
      setSwitchingMode(false);
    }
  };

  const copyDatabasePath = async (path: string) => {
    try {
      frame.showSuccess(await copyTextValue(path));
      frame.requestListRefresh();
    } catch (error) {
      frame.showError(error);
    }
  };

  return { switchingMode, switchWindowMode, copyDatabasePath };
}
