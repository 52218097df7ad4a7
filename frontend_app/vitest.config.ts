import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
  test: {
    globals: true,
    environment: 'node',
    include: ['{app,crypto,storage,accounts,formats,workspace,publishing,support}/**/*.test.{ts,tsx}'],
    testTimeout: 20000,
  },
});
