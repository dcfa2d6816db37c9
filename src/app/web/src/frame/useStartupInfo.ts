// The program's version, asked for once at start-up.
import { useEffect, useState } from 'react';
import { appVersion } from '../host/framework';

export function useStartupInfo(): { version: string } {
  const [version, setVersion] = useState('Loading...');

  useEffect(() => {
    appVersion().then(
      (reply) => setVersion(String(reply)),
      () => setVersion('Unavailable'),
    );
  }, []);

  return { version };
}
