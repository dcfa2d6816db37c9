// Unit-test set-up: a fixed time zone for the date rules and a clean DOM after every test.
import { afterEach } from 'vitest';
import { cleanup } from '@testing-library/react';

process.env.TZ = 'America/New_York';

afterEach(() => {
  cleanup();
  window.localStorage.clear();
});
