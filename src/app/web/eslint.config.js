// Lint rules of the page and its tests: typescript-eslint with type information for the
// TypeScript sources, the React hooks rules for components, plain recommended rules elsewhere.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

const webDir = import.meta.dirname;

export default tseslint.config(
  {
    ignores: ['**/node_modules/**', '**/dist/**', 'build*/**'],
  },
  {
    files: ['src/app/web/**/*.{ts,tsx}', 'tests/web/**/*.{ts,tsx}'],
    extends: [js.configs.recommended, ...tseslint.configs.recommendedTypeChecked],
    languageOptions: {
      parserOptions: {
        project: ['tsconfig.json', 'tsconfig.node.json', '../../../tests/web/unit/tsconfig.json'],
        tsconfigRootDir: webDir,
      },
      globals: { ...globals.browser },
    },
  },
  {
    files: ['src/app/web/src/**/*.{ts,tsx}', 'tests/web/unit/**/*.{ts,tsx}'],
    extends: [reactHooks.configs.flat.recommended],
  },
  {
    files: ['**/*.{js,mjs}'],
    extends: [js.configs.recommended],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
);
