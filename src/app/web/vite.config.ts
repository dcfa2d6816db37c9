// Build and unit-test configuration of the page: JSX through esbuild, hashed files under /assets/,
// written to TAVRINEL_WEB_DIST_DIR (the build folder's copy by default), never into the sources.
import { fileURLToPath } from 'node:url';
import { defineConfig, type Plugin } from 'vitest/config';

const webDir = fileURLToPath(new URL('.', import.meta.url));
const unitTestDir = fileURLToPath(new URL('../../../tests/web/unit', import.meta.url));
const distDir =
  process.env.TAVRINEL_WEB_DIST_DIR ?? fileURLToPath(new URL('../../../build/src/app/web/dist', import.meta.url));

// The unit tests live outside this folder; their package imports resolve from here.
const packagesFromWebDir: Plugin = {
  name: 'packages-from-web-dir',
  enforce: 'pre',
  resolveId(source, importer, options) {
    const bare = !/^[./\0]/.test(source) && !source.startsWith('virtual:');
    if (!bare || !importer || importer.startsWith(webDir)) return null;
    return this.resolve(source, `${webDir}vite.config.ts`, { ...options, skipSelf: true });
  },
};

export default defineConfig({
  plugins: [packagesFromWebDir],
  root: webDir,
  base: '/',
  esbuild: { jsx: 'automatic' },
  build: {
    outDir: distDir,
    assetsDir: 'assets',
    emptyOutDir: true,
    target: 'es2022',
  },
  server: { fs: { allow: [webDir, unitTestDir] } },
  test: {
    dir: unitTestDir,
    include: ['**/*.test.{ts,tsx}'],
    environment: 'jsdom',
    setupFiles: [fileURLToPath(new URL('../../../tests/web/unit/setup.ts', import.meta.url))],
    // Bounds far above any real run; they only keep a broken test from hanging on a busy machine.
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
