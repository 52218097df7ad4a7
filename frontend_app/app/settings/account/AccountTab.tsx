import { useState } from 'react';
import { PasswordRotationForm } from '../../../accounts/rotation/PasswordRotationForm';
import type { SettingsTabProps } from '../settingsTabs';
import { SETTINGS_HEADING, SETTINGS_SECTION } from '../settingsStyles';
import { DangerZone } from './DangerZone';
import { ProfileSection } from './ProfileSection';
import { SecuritySection } from './SecuritySection';
import { TrustedDevicesList } from './TrustedDevicesList';

/** Profile, idle sign-out, password, trusted devices and account deletion, in that order. */
export function AccountTab({ cloudAccount, closeDialog }: SettingsTabProps) {
  // A password change retires the remembered devices at the service; the list loads again after it.
  const [passwordChanges, setPasswordChanges] = useState(0);
  return (
    <div className="space-y-4">
      {cloudAccount && <ProfileSection />}
      <SecuritySection />
      <section className={SETTINGS_SECTION} aria-label="Password">
        <h3 className={SETTINGS_HEADING}>Password</h3>
        <PasswordRotationForm onDone={() => setPasswordChanges((count) => count + 1)} />
      </section>
      {cloudAccount && <TrustedDevicesList key={passwordChanges} />}
      {cloudAccount && <DangerZone closeDialog={closeDialog} />}
    </div>
  );
}
